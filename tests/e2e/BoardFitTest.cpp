// The board keeps to the room the game screen leaves it: at every cup count the screen can show,
// on a numbered stage and in a challenge (also after its added cup), no cup's tap area overlaps a
// shown button around the board or reaches into the top bar, and every shown button, cups
// included, takes a tap at its middle. Set CUPLORA_SHOT_DIR to keep the pictures and look at them.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/BoardLayout.h"
#include "e2e/GameFixture.h"
#include "engine/platform/NodeQuery.h"
#include "levels/BoardRules.h"

namespace {

class BoardFitTest : public GameFixture {
 protected:
  // A board of n cups, none of them sorted, so nothing seals or wins while it is looked at.
  static std::vector<std::string> Mixed(int n) {
    std::vector<std::string> cups;
    for (int k = 0; k < n; ++k) cups.push_back({COLOURS[k % 10], COLOURS[(k + 1) % 10]});
    return cups;
  }

  // The shown nodes of the game screen outside the board that take taps.
  std::vector<const Node*> ShownButtons() const {
    std::vector<const Node*> found;
    Collect(*m_gm->GetNode(), found);
    return found;
  }
  void Collect(const Node& node, std::vector<const Node*>& found) const {
    if (&node == m_gm->m_board || !node.ActiveInHierarchy()) return;
    if (NodeQuery::IsShown(node) && NodeQuery::HandlesTaps(node)) found.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), found);
  }

  static std::string Describe(const Rect& r) {
    return fmt::format("({:.0f}, {:.0f}) … ({:.0f}, {:.0f})", r.x, r.y, r.x + r.w, r.y + r.h);
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }

  // Everything wrong with the screen as it stands, one line each, under `what`.
  std::vector<std::string> Faults(const std::string& what) {
    std::vector<std::string> faults;
    const std::vector<const Node*> buttons = ShownButtons();
    const Rect topBar = m_gm->GetNode()->FindDeep("TopBar")->WorldBounds();
    const Rect canvas{0.f, 0.f, DESIGN_CANVAS_SIZE.x, DESIGN_CANVAS_SIZE.y};
    for (int k = 0; k < m_gm->ActiveCupCount(); ++k) {
      const Node& tap = *Cup(k).m_button->GetNode();
      const Rect area = tap.WorldBounds();
      for (const Node* button : buttons)
        if (Overlap(area, button->WorldBounds()))
          faults.push_back(fmt::format("{}: cup {}'s tap area {} overlaps {} {}", what, k, Describe(area),
                                       button->Path(), Describe(button->WorldBounds())));
      if (Overlap(area, topBar))
        faults.push_back(fmt::format("{}: cup {}'s tap area {} reaches into the top bar {}", what, k, Describe(area),
                                     Describe(topBar)));
      if (area.x < canvas.x || area.y < canvas.y || area.x + area.w > canvas.w || area.y + area.h > canvas.h)
        faults.push_back(fmt::format("{}: cup {}'s tap area {} leaves the canvas", what, k, Describe(area)));
      if (const std::string why = Unreached(tap); !why.empty()) faults.push_back(fmt::format("{}: cup {}: {}", what, k, why));
    }
    for (const Node* button : buttons)
      if (const std::string why = Unreached(*button); !why.empty())
        faults.push_back(fmt::format("{}: {}: {}", what, button->Path(), why));
    return faults;
  }
  // Why a tap at the node's middle does not reach its own handler (a button switched off for the
  // moment, as Undo before the first pour, is reached all the same); empty when it does.
  std::string Unreached(const Node& node) {
    const Vector2 middle = NodeQuery::Middle(node);
    const Input::PressTarget target = Loop().GetInput().PressTargetAt(Loop(), middle);
    if (target.handler && target.handler->GetNode() == &node) return {};
    return fmt::format("a tap at ({:.0f}, {:.0f}) lands on {}", middle.x, middle.y, target.hit ? target.hit->Path() : "nothing");
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  static constexpr int SHOT_COUNTS[] = {7, 11, 12, 13, 14};
  static bool Shoot(int n) {
    for (int c : SHOT_COUNTS)
      if (c == n) return true;
    return false;
  }
};

TEST_F(BoardFitTest, NoCupCoversAButtonAtAnyCupCount) {
  static_assert(MAX_CUPS >= 14, "the largest stage text with its added cup");
  std::vector<std::string> faults;
  for (int n = 1; n <= MAX_CUPS; ++n) {
    Play(7, Mixed(n), 20);
    ASSERT_EQ(Gm().ActiveCupCount(), n);
    const std::vector<std::string> found = Faults(fmt::format("{} cups", n));
    faults.insert(faults.end(), found.begin(), found.end());
    if (Shoot(n)) {
      Picture shot(Loop(), fmt::format("board_fit_{}_cups", n));
      EXPECT_TRUE(shot.Loaded());
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

// The lower row's count is what the added cup changes: a 13-cup stage gets its fourteenth.
TEST_F(BoardFitTest, TheAddedCupFitsTooOnAStageAndInAChallenge) {
  GameData::UserData user = User();
  user.m_cupAddItem = 5;
  SetUser(user);

  Play(7, Mixed(MAX_CUPS - 1), 20);
  TapButton(Gm().m_cupAddBtn);
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the added cup"));
  ASSERT_EQ(Gm().ActiveCupCount(), MAX_CUPS);
  std::vector<std::string> faults = Faults("a 13-cup stage and its added cup");

  GameData& data = GameData::Instance();
  data.Challenge({2024, 5, 15});
  data.SavedChallengeData(data.NewStageData(WaterList(Mixed(GameManager::CHALLENGE_CUPS)), 20,
                                            GameManager::CHALLENGE_CUPS, false));
  Gm().LoadChallenge();
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the challenge laid out"));
  const std::vector<std::string> challenge = Faults("a challenge");
  faults.insert(faults.end(), challenge.begin(), challenge.end());
  TapButton(Gm().m_cupAddBtn);
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the challenge's added cup"));
  ASSERT_EQ(Gm().ActiveCupCount(), GameManager::CHALLENGE_CUPS + 1);
  const std::vector<std::string> added = Faults("a challenge and its added cup");
  faults.insert(faults.end(), added.begin(), added.end());
  Picture shot(Loop(), "board_fit_challenge_added_cup");
  EXPECT_TRUE(shot.Loaded());
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

}  // namespace
