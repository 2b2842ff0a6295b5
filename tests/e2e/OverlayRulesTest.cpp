// The rule of what stands over the game screen (kit/Overlays.h), played as a player plays: the
// guide takes every tap but its cups' and belongs to its teaching board, an offer never opens with
// the guide or the clear screen (it waits, and is still made once), a card nobody can see takes no
// tap, and the advert debugger is only in a testers' build. The overlay root keeps its order.
#include <string>
#include <vector>

#include "core/ClearPopup.h"
#include "core/TutorialPopup.h"
#include "data/ConfigManager.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "e2e/GameFixture.h"
#include "engine/platform/NodeQuery.h"
#include "engine/services/LinkOpener.h"
#include "kit/AdsManager.h"
#include "kit/HouseAdDebugView.h"
#include "kit/Overlays.h"
#include "shell/CheatPanel.h"
#include "shell/MenuPopup.h"
#include "shell/ReviewPopup.h"

namespace {

// The buttons of the top bar and beside it, which the guide leaves free, and the items it covers.
const char* const TOP_BUTTONS[] = {"StageButton", "MenuButton", "PassButton", "MissionButton", "MailButton", "ShopButton"};
const char* const ITEM_BUTTONS[] = {"UndoButton", "AddCupButton", "HintButton", "RestartButton"};

class OverlayRulesTest : public GameFixture {
 protected:
  TutorialPopup* Guide() { return TWPopup::FindPopup<TutorialPopup>(); }
  bool GuideShowing() { return Guide() && !Guide()->IsClosed(); }
  ReviewPopup* Review() { return TWPopup::FindPopup<ReviewPopup>(); }
  bool ClearShowing() {
    const ClearPopup* clear = TWPopup::FindPopup<ClearPopup>();
    return clear && !clear->IsClosed();
  }
  Node& Named(const char* name) {
    Node* node = Loop().SceneRoot().FindDeep(name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
  }
  // Whether a tap at the node's middle reaches it (or what stands for it), switched off or not.
  bool Reached(const Node& node) {
    const Input::PressTarget target = Loop().GetInput().PressTargetAt(Loop(), NodeQuery::Middle(node));
    const auto* handler = dynamic_cast<const PointerHandler*>(target.handler);
    return handler && (target.handler->GetNode() == &node || handler->StandsFor() == &node);
  }
  // Plays the pours, each tapped on the cups as a player taps them, and lets them end.
  void PourAll(const std::vector<std::pair<int, int>>& pours) {
    for (const auto& [from, to] : pours) {
      TapCup(from);
      Loop().Advance(0.3);
      TapCup(to);
      ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the pour to end"));
    }
  }
  // The clear screen's Next, tapped once it has come in.
  void TapNext() {
    const auto next = [] {
      const ClearPopup* clear = TWPopup::FindPopup<ClearPopup>();
      return clear ? clear->GetNode()->FindDeep("NextButton") : nullptr;
    };
    ASSERT_TRUE(AdvanceUntil([&] { return next() && NodeQuery::CheckTap(Loop(), *next()).ok; }, 5.0,
                             "the clear screen's Next"));
    TapNode(*next());
  }
  static constexpr std::pair<int, int> STAGE_1_POUR{0, 1};
  // Stage 2's board: cup 0 = 0 0 1 1 (top 1), cup 1 = 1 1 0 0 (top 0), cup 2 empty.
  const std::vector<std::pair<int, int>> STAGE_2_POURS = {{0, 2}, {1, 0}, {1, 2}};
};

// While the guide teaches, the board and the items take no tap but through its tap areas (a tap on
// a cup lands on the area standing for it), and the back key does nothing.
TEST_F(OverlayRulesTest, UnderTheGuideOnlyItsCupsTakeTaps) {
  for (const int stage : {1, 2}) {
    GameData::Instance().Stage(stage);
    if (!m_gm) Open(); else Gm().LoadStage();
    ASSERT_TRUE(AdvanceUntil([this] { return GuideShowing(); }, 2.0, "the guide"));
    for (const char* name : ITEM_BUTTONS) {
      Node& button = Named(name);
      EXPECT_FALSE(Reached(button)) << name << " on stage " << stage;
      TapNode(button);
      Loop().Advance(0.5);
      EXPECT_EQ(TWPopup::GetPopupCount(), 1) << name << " opened something over the guide on stage " << stage;
      EXPECT_TRUE(GuideShowing()) << name;
      EXPECT_EQ(Moves(), 0) << name;
      EXPECT_EQ(Gm().ActiveCupCount(), 3) << name;
    }
    EXPECT_TRUE(Reached(*Cup(0).m_button->GetNode())) << "stage " << stage;
    // Stage 1 takes cup 2 only once cup 1 is lifted; stage 2 takes all three.
    EXPECT_EQ(Reached(*Cup(1).m_button->GetNode()), stage == 2);
    EXPECT_EQ(Reached(*Cup(2).m_button->GetNode()), stage == 2);
    Back();
    EXPECT_TRUE(GuideShowing()) << "the back key does nothing under the guide";
    EXPECT_EQ(TWPopup::GetPopupCount(), 1);
  }
  // After the first tap of stage 1 the areas change places: cup 2 is reached, cup 1 no longer.
  GameData::Instance().Stage(1);
  Gm().LoadStage();
  ASSERT_TRUE(AdvanceUntil([this] { return GuideShowing() && Guide()->Stage() == 1; }, 2.0, "the stage 1 guide"));
  TapCup(0);
  EXPECT_TRUE(Guide()->StepTwo());
  EXPECT_FALSE(Reached(*Cup(0).m_button->GetNode()));
  EXPECT_TRUE(Reached(*Cup(1).m_button->GetNode()));
}

// The buttons the guide leaves free take their taps, and the screen each opens closes the guide
// first: the guide never stands with a dialog, and does not come back on that board.
TEST_F(OverlayRulesTest, AScreenOpenedFromTheTopBarClosesTheGuideFirst) {
  for (const char* name : TOP_BUTTONS) {
    GameData::Instance().Stage(1);
    if (!m_gm) Open(); else Gm().LoadStage();
    ASSERT_TRUE(AdvanceUntil([this] { return GuideShowing(); }, 2.0, "the guide")) << name;
    Node& button = Named(name);
    ASSERT_TRUE(Reached(button)) << name;
    TapNode(button);
    EXPECT_FALSE(GuideShowing()) << name << ": the guide closes the frame its screen opens";
    ASSERT_GE(TWPopup::GetPopupCount(), 1) << name << " opened its screen";
    Loop().Advance(1.0);
    while (TWPopup* popup = [] {
      for (TWPopup* p : TWPopup::ListPopup())
        if (p->GetNode()->ActiveSelf() && !p->IsClosed()) return p;
      return static_cast<TWPopup*>(nullptr);
    }())
      ClosePopup(popup);
    Loop().Advance(3.0);
    EXPECT_EQ(Guide(), nullptr) << name << ": no guide comes back on that board";
    EXPECT_TRUE(Reached(*Cup(0).m_button->GetNode())) << name;
    EXPECT_EQ(GameData::Instance().Stage(), 1) << name;
  }
}

// The guide belongs to its teaching board: any other board under it closes it at once, for good;
// the next teaching board has a guide of its own.
TEST_F(OverlayRulesTest, TheGuideLeavesWithItsBoard) {
  GameData::Instance().Stage(1);
  Open();
  CheatPanel::Attach(*Gm().GetNode());  // a testers' build: its panel stands over every popup
  Loop().StepFrames(1);
  ASSERT_TRUE(GuideShowing());

  TapNode(Named("NextStage"));
  EXPECT_EQ(GameData::Instance().Stage(), 2);
  EXPECT_FALSE(GuideShowing()) << "the stage 1 guide went with its board";
  ASSERT_TRUE(AdvanceUntil([this] { return GuideShowing(); }, 2.0, "stage 2's own guide"));
  EXPECT_EQ(Guide()->Stage(), 2);

  TapNode(Named("NextStage"));
  EXPECT_EQ(GameData::Instance().Stage(), 3);
  EXPECT_FALSE(GuideShowing());
  Loop().Advance(3.0);
  EXPECT_EQ(Guide(), nullptr) << "no guide over stage 3";
  // Stage 3's cups take their taps themselves.
  EXPECT_TRUE(Reached(*Cup(0).m_button->GetNode()));
  TapCup(0);
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(0));

  // A challenge laid out over a guided board (whatever lays it out) has no guide either, and a
  // guide that was due for the old board never comes.
  GameData::Instance().Stage(1);
  Gm().LoadStage();
  ASSERT_TRUE(AdvanceUntil([this] { return GuideShowing(); }, 2.0, "the stage 1 guide"));
  GameData::Instance().Challenge({2024, 5, 15});
  Gm().LoadChallenge();
  EXPECT_FALSE(GuideShowing());
  GameData::Instance().Stage(2);
  Gm().LoadStage();  // due in a moment...
  GameData::Instance().Challenge({2024, 5, 14});
  Gm().LoadChallenge();  // ...but the board is another before it comes
  Loop().Advance(3.0);
  EXPECT_EQ(Guide(), nullptr);
  EXPECT_TRUE(Reached(*Cup(0).m_button->GetNode()));
}

// The review offered on reaching stage 2 (REVIEW_POPUP_LEVEL 2, as the remote configuration allows)
// waits for the stage 2 guide and for the clear screen, then opens over stage 3: once, not lost.
TEST_F(OverlayRulesTest, AnOfferWaitsForTheGuideAndTheClearScreen) {
  ConfigManager::Instance().REVIEW_POPUP_LEVEL = 2;
  GameData::Instance().Stage(1);
  Open();
  ASSERT_TRUE(GuideShowing());
  PourAll({STAGE_1_POUR});
  ASSERT_TRUE(ClearShowing());
  TapNext();
  EXPECT_EQ(GameData::Instance().Stage(), 2);
  ASSERT_TRUE(AdvanceUntil([this] { return GuideShowing(); }, 2.0, "stage 2's guide"));
  EXPECT_EQ(Review(), nullptr) << "no offer under the guide";
  Loop().Advance(5.0);
  EXPECT_EQ(Review(), nullptr) << "no offer over the guide";

  PourAll(STAGE_2_POURS);
  ASSERT_TRUE(ClearShowing());
  EXPECT_FALSE(GuideShowing());
  Loop().Advance(2.0);
  EXPECT_EQ(Review(), nullptr) << "no offer over the clear screen";
  TapNext();
  EXPECT_EQ(GameData::Instance().Stage(), 3);
  ASSERT_TRUE(AdvanceUntil([this] { return Review() != nullptr; }, 2.0, "the offer that waited"));
  EXPECT_FALSE(GuideShowing());
  EXPECT_FALSE(ClearShowing());
  // Its buttons are its own: Later takes the tap and leaves it to be offered again.
  ASSERT_TRUE(UntilShown(Review()));
  TapNode(*Review()->GetNode()->FindDeep("Later"));
  ASSERT_TRUE(AdvanceUntil([this] { return Review() == nullptr; }, 1.0, "the offer to close"));
  EXPECT_FALSE(GameData::Instance().isReview());
}

// Offered on the first stage itself (REVIEW_POPUP_LEVEL 1, a fresh player going to stage 1): it waits
// for that stage's guide, and the guide opens over nothing else.
TEST_F(OverlayRulesTest, AnOfferOnAGuidedStageDoesNotShowUnderTheGuide) {
  ConfigManager::Instance().REVIEW_POPUP_LEVEL = 1;
  GameData::Instance().Stage(0);
  Open();
  EXPECT_EQ(GameData::Instance().Stage(), 1);
  ASSERT_TRUE(GuideShowing());
  EXPECT_EQ(Review(), nullptr);
  EXPECT_EQ(TWPopup::GetPopupCount(), 1) << "the guide alone";
  PourAll({STAGE_1_POUR});
  Loop().Advance(1.0);
  EXPECT_EQ(Review(), nullptr);
  TapNext();
  // Stage 2 offers again: one offer waits, and it waits for stage 2's guide too.
  ASSERT_TRUE(AdvanceUntil([this] { return GuideShowing(); }, 2.0, "stage 2's guide"));
  EXPECT_EQ(Review(), nullptr);
  // The guide stands over the gold flying in from the clear screen.
  const Node* front = nullptr;
  for (int i = 0; i < Gm().m_popupParent->ChildCount(); ++i)
    if (Gm().m_popupParent->Child(i)->ActiveSelf()) front = Gm().m_popupParent->Child(i);
  ASSERT_NE(front, nullptr);
  EXPECT_NE(front->GetComponent<TutorialPopup>(), nullptr) << front->Path();
  Loop().Advance(5.0);
  EXPECT_EQ(Review(), nullptr);
}

// Terms of Service works without a server: the menu's promotion card, which shows nothing without
// one, lies over it faded out and takes no tap.
TEST_F(OverlayRulesTest, TheMenuWorksUnderAnUnseenPromotionCard) {
  RecordingLinkOpener links;
  ScopedService<LinkOpener> useLinks{links};
  GameData::Instance().Stage(7);
  Open();
  TapNode(Named("MenuButton"));
  MenuPopup* menu = TWPopup::FindPopup<MenuPopup>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(UntilShown(menu));
  Node& terms = *menu->GetNode()->FindDeep("Terms");
  EXPECT_TRUE(Reached(terms));
  TapNode(terms);
  ASSERT_EQ(links.Requests().size(), 1u);
  EXPECT_EQ(links.Requests()[0].url, Define::TermsOfService());
  // Every shown button of the menu is reached at its middle.
  std::vector<const Node*> buttons;
  std::function<void(const Node&)> collect = [&](const Node& n) {
    if (!n.ActiveInHierarchy()) return;
    if (NodeQuery::IsShown(n) && NodeQuery::HandlesTaps(n)) buttons.push_back(&n);
    for (int i = 0; i < n.ChildCount(); ++i) collect(*n.Child(i));
  };
  collect(*menu->GetNode());
  EXPECT_GT(buttons.size(), 10u);
  for (const Node* button : buttons) EXPECT_TRUE(Reached(*button)) << button->Path();
}

bool DebuggerShowing(GameLoop& loop) {
  return loop.OverlayRoot().GetComponentInChildren<HouseAdDebugView>() != nullptr;
}

// Ten menu taps in a row open the advert network's debugger only in a testers' build; elsewhere the
// count starts again and nothing opens.
TEST_F(OverlayRulesTest, TheAdvertDebuggerIsForTestersOnly) {
  GameData::Instance().Stage(7);
  Open();
  for (const bool testers : {false, true}) {
    Gm().m_testersBuild = testers;
    for (int tap = 1; tap <= 10; ++tap) {
      TapNode(Named("MenuButton"));
      ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<MenuPopup>() != nullptr; }, 1.0, "the menu"));
      Back();
      ASSERT_TRUE(UntilNoPopup());
    }
    EXPECT_EQ(Gm().mediationDebug, 0) << "the tenth tap starts the count again";
    EXPECT_EQ(DebuggerShowing(Loop()), testers) << (testers ? "a testers' build" : "a player's build");
  }
}

// The overlay root keeps its kinds in order, whatever order they come in: the save banner in front,
// then the busy overlay, the debugger and the house advert.
TEST_F(OverlayRulesTest, TheOverlayRootStandsByKind) {
  Node& root = Loop().OverlayRoot();
  const auto add = [&root](const char* name, OverlayKind kind) {
    Node* view = root.CreateChild(name);
    Overlays::Raise(*view, kind);
    return view;
  };
  add("Banner", OverlayKind::SaveBanner);
  add("Advert", OverlayKind::HouseAdvert);
  add("Busy", OverlayKind::Busy);
  add("Debugger", OverlayKind::Debugger);
  Node* second = add("SecondAdvert", OverlayKind::HouseAdvert);
  std::vector<std::string> order;
  for (int i = 0; i < root.ChildCount(); ++i) order.push_back(root.Child(i)->Name());
  const std::vector<std::string> expected = {"Advert", "SecondAdvert", "Debugger", "Busy", "Banner"};
  // Views put there before this test (the fixture's) stand first.
  ASSERT_GE(order.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(order.end() - static_cast<long>(expected.size()), order.end()), expected);
  Overlays::Raise(*second, OverlayKind::Busy);  // raised again as another kind, it moves
  EXPECT_EQ(root.Child(root.ChildCount() - 2)->Name(), "SecondAdvert");
}

}  // namespace
