// What a player can reach and read, over every screen the game puts together, in each language:
// boards of 4 to 14 cups, a challenge, the two guided stages, every popup and tab. In each state
//  - every shown node that takes taps is reached by a tap at its middle (the script driver's own
//    check), unless a popup that came in over it takes the tap (its dim, its panel, the guide):
//    what lies behind is background, not offered; but a popup's close button behind another popup
//    must be hidden by that popup, not left to be tapped in vain; and the guide shows only over
//    its own teaching board;
//  - every shown text is drawn at no less than the readable floor, within its box, inside the panels
//    and cards it sits on (clear of their rims, as far as a scroll view lets it show), and no
//    picture of its card is drawn over it.
// Every fault of every state is listed, so one run shows the whole picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "GameFixture.h"
#include "core/TutorialPopup.h"
#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/platform/NodeQuery.h"
#include "engine/scene/RectMask.h"
#include "kit/PrefabPool.h"
#include "meta/MissionPopup.h"
#include "meta/NotEnoughGoldPopup.h"
#include "meta/StagePopup.h"
#include "shell/MenuPopup.h"
#include "shell/ReviewPopup.h"

namespace {

constexpr float TOLERANCE = 1.f;  // canvas units a box may pass another by (antialiasing, rounding)
const Rect CANVAS{0.f, 0.f, 720.f, 1280.f};

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - TOLERANCE && inner.y >= outer.y - TOLERANCE &&
         inner.x + inner.w <= outer.x + outer.w + TOLERANCE && inner.y + inner.h <= outer.y + outer.h + TOLERANCE;
}
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
bool Covers(const Node& node) { return Inside(CANVAS, node.WorldBounds()); }

// The box on the canvas of `local` in `node`'s space.
Rect ToWorld(const Node& node, const Rect& local) {
  const Vector2 a = node.LocalToWorld({local.x, local.y}), b = node.LocalToWorld({local.x + local.w, local.y + local.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Where a text's lines stand in its box, as the renderer aligns them.
Rect DrawnRect(const Text& text) {
  const Node& node = *text.GetNode();
  const Rect r = node.LocalRect();
  const Vector2 size = text.DrawnSize();
  const int col = static_cast<int>(text.m_alignment) % 3, row = static_cast<int>(text.m_alignment) / 3;
  const float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - size.x) * 0.5f : r.x + r.w - size.x;
  const float y = row == 0 ? r.y + r.h - size.y : row == 1 ? r.y + (r.h - size.y) * 0.5f : r.y;
  return ToWorld(node, {x, y, size.x, size.y});
}

// A nine-sliced picture drawn as a panel or card (a popup's body, a row, a card; not a badge or a
// pill, whose labels shrink within their own boxes). Its rim, the frame and the rounded edge, is
// the outer part of its border slices at the sides and the bottom.
constexpr float PANEL_MIN_WIDTH = 300.f;
constexpr float RIM_OF_BORDER = 0.4f;
const Image* OwnPanel(const Node& node) {
  const Image* image = node.GetComponent<Image>();
  if (!image || !image->Enabled() || image->m_type != ImageType::Sliced || !image->m_sprite.IsValid()) return nullptr;
  if (image->m_color.a <= 0.f || node.WorldBounds().w < PANEL_MIN_WIDTH || !NodeQuery::IsShown(node)) return nullptr;
  return image;
}
// The panel a node shows: its own picture, or a first child stretched over it as its background.
const Node* PanelOf(const Node& node, const Image** image) {
  if ((*image = OwnPanel(node))) return &node;
  if (node.ChildCount() == 0) return nullptr;
  const Node& first = *node.Child(0);
  const Rect a = first.WorldBounds(), b = node.WorldBounds();
  if (first.ActiveInHierarchy() && (*image = OwnPanel(first)) && std::fabs(a.x - b.x) <= TOLERANCE &&
      std::fabs(a.y - b.y) <= TOLERANCE && std::fabs(a.w - b.w) <= TOLERANCE && std::fabs(a.h - b.h) <= TOLERANCE)
    return &first;
  *image = nullptr;
  return nullptr;
}
Rect ContentRect(const Node& node, const Image& image) {
  const SpriteBorder& b = image.m_sprite.Border();
  const float k = image.m_borderScale * RIM_OF_BORDER;
  const Rect r = node.LocalRect();
  // The top slice of a popup's panel is its header, where its title goes: only the box bounds it.
  return ToWorld(node, {r.x + b.left * k, r.y + b.bottom * k, std::max(0.f, r.w - (b.left + b.right) * k),
                        std::max(0.f, r.h - b.bottom * k)});
}

void Preorder(const Node& node, std::vector<const Node*>& out) {
  if (!node.ActiveInHierarchy()) return;
  out.push_back(&node);
  for (int i = 0; i < node.ChildCount(); ++i) Preorder(*node.Child(i), out);
}

class ScreenSweepTest : public GameFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    m_localization.SetCurrentLanguage(GetParam());
  }

  // Every fault of what shows now, each a line naming the state.
  void Sweep(const std::string& state) {
    // The guide belongs to its teaching board.
    if (const TutorialPopup* guide = TWPopup::FindPopup<TutorialPopup>();
        guide && state.find("guide") == std::string::npos && NodeQuery::IsShown(*guide->GetNode()))
      m_faults.push_back(fmt::format("[{} {}] {}: the guide shows over another board", GetParam(), state,
                                     guide->GetNode()->Path()));
    std::vector<const Node*> nodes;
    Preorder(Loop().SceneRoot(), nodes);
    Preorder(Loop().OverlayRoot(), nodes);
    const auto fault = [&](const Node& node, const std::string& what) {
      m_faults.push_back(fmt::format("[{} {}] {}: {}", GetParam(), state, node.Path(), what));
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Node& node = *nodes[i];
      if (!NodeQuery::IsShown(node)) continue;
      if (NodeQuery::HandlesTaps(node)) CheckReach(node, fault);
      if (const Text* text = node.GetComponent<Text>(); text && text->Enabled() && !text->m_text.empty() &&
                                                         text->m_color.a > 0.f)
        CheckText(*text, nodes, i, fault);
    }
  }

  template <class Fault>
  void CheckReach(const Node& node, const Fault& fault) {
    const NodeQuery::TapCheck tap = NodeQuery::CheckTap(Loop(), node);
    if (tap.ok || tap.why.find("switched off") != std::string::npos) return;
    if (const Button* button = node.GetComponent<Button>(); button && !button->IsInteractable()) return;
    const Vector2 middle = NodeQuery::Middle(node);
    // Half scrolled out of a list: the player scrolls it in.
    for (const Node* n = node.Parent(); n; n = n->Parent())
      if (auto* mask = n->GetComponent<RectMask>(); mask && mask->Enabled() && !n->WorldBounds().Contains(middle)) return;
    const Node* hit = Loop().GetInput().PressTargetAt(Loop(), middle).hit;
    if (hit && node.IsAncestorOf(hit)) return;  // a list whose rows take their own taps
    // Behind a popup that came in over it (its dim, its panel, the guide's cover) the node is not
    // offered; anything else in the way, of its own screen, is a fault.
    const Node* front = hit ? PopupOf(*hit) : nullptr;
    if (!front || front == PopupOf(node) || front->IsAncestorOf(&node)) return fault(node, tap.why);
    // A close button there reads as a second way out unless the popup in front hides it.
    if (node.Name() != "Close" || !PopupOf(node)) return;
    std::vector<const Node*> inFront;
    Preorder(*front, inFront);
    for (const Node* n : inFront)
      if (n->GetComponent<Image>() && NodeQuery::IsShown(*n) && !Covers(*n) &&
          Inside(node.WorldBounds(), n->WorldBounds()))
        return;
    fault(node, "a second close button shows behind " + front->Path());
  }

  // The view of the popup a node belongs to (nullptr for the screens under every popup).
  static const Node* PopupOf(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
      if (n->GetComponent<TWPopup>()) return n;
    return nullptr;
  }

  template <class Fault>
  void CheckText(const Text& text, const std::vector<const Node*>& nodes, size_t index, const Fault& fault) {
    const Node& node = *text.GetNode();
    const float size = text.FittedFontSize();
    if (size < Text::READABLE_SIZE - 0.01f)
      fault(node, fmt::format("\"{}\" drawn at {:.1f}, below the floor {:.0f}", text.m_text, size, Text::READABLE_SIZE));
    const Rect box = node.LocalRect();
    if (!text.Fits())
      fault(node, fmt::format("\"{}\" at {:.1f} needs {:.0f} x {:.0f}, its box is {:.0f} x {:.0f}", text.m_text, size,
                              text.DrawnSize().x, text.DrawnSize().y, box.w, box.h));
    // What of it shows: the drawn lines as far as the masks above let them.
    Rect shown = DrawnRect(text);
    for (const Node* n = node.Parent(); n; n = n->Parent())
      if (auto* mask = n->GetComponent<RectMask>(); mask && mask->Enabled()) shown = Intersect(shown, n->WorldBounds());
    if (shown.w <= 0.f || shown.h <= 0.f) return;
    const Node* card = nullptr;
    for (const Node* n = node.Parent(); n; n = n->Parent()) {
      const Image* image = nullptr;
      const Node* panel = PanelOf(*n, &image);
      if (!panel || Covers(*panel) || panel == &node) continue;
      if (!card) card = n;
      if (!Inside(shown, ContentRect(*panel, *image)))
        fault(node, fmt::format("\"{}\" runs onto the rim of {}", text.m_text, panel->Path()));
    }
    // A picture of its card drawn over it (later in the tree, not one of its own parents).
    if (!card) return;
    for (size_t j = index + 1; j < nodes.size(); ++j) {
      const Node& other = *nodes[j];
      if (!card->IsAncestorOf(&other)) continue;
      const Image* image = other.GetComponent<Image>();
      if (!image || !image->Enabled() || image->m_color.a <= 0.f || !image->m_sprite.IsValid() ||
          !NodeQuery::IsShown(other) || other.IsAncestorOf(&node))
        continue;
      Rect picture = other.WorldBounds();
      for (const Node* n = other.Parent(); n; n = n->Parent())
        if (auto* mask = n->GetComponent<RectMask>(); mask && mask->Enabled()) picture = Intersect(picture, n->WorldBounds());
      const Rect over = Intersect(shown, picture);
      if (over.w > 3.f * TOLERANCE && over.h > 3.f * TOLERANCE)
        fault(node, fmt::format("\"{}\" lies under the picture {}", text.m_text, other.Path()));
    }
  }

  // Opens a popup by id over the game screen and waits until it has come in.
  TWPopup* OpenPopup(PopupId id) {
    TWPopup* popup = PrefabPool::Instance().Open(id, Gm().m_popupParent);
    EXPECT_NE(popup, nullptr) << PrefabPool::Name(id);
    EXPECT_TRUE(UntilShown(popup));
    return popup;
  }
  void CloseAll() {
    for (TWPopup* popup : std::vector<TWPopup*>(TWPopup::ListPopup()))
      if (popup->GetNode()->ActiveInHierarchy()) popup->Close();
    EXPECT_TRUE(AdvanceUntil([] { return TWPopup::GetPopupCount() == 0; }, 3.0, "every popup to close"));
  }
  // A tab by its popup's name and the path under it ("MissionPopup/Panel/Tabs/LoginTab").
  void TapTab(std::string_view path) {
    const size_t slash = path.find('/');
    const Node* popup = Loop().SceneRoot().FindDeep(path.substr(0, slash));
    const Node* tab = popup ? popup->Find(path.substr(slash + 1)) : nullptr;
    ASSERT_NE(tab, nullptr) << path;
    TapNode(*tab);
    Loop().Advance(POPUP_IN_SECONDS);
  }
  // A board of `n` cups, none sorted: colours in turn over all but two cups, which stay empty.
  static std::vector<std::string> Board(int n) {
    const int colours = std::clamp(n - 2, 1, 10);
    std::vector<std::string> cups;
    for (int k = 0; k < n; ++k) {
      std::string cup;
      if (k < colours)
        for (int u = 0; u < 4; ++u) cup += COLOURS[(k + u) % colours];
      cups.push_back(cup);
    }
    return cups;
  }

  std::vector<std::string> m_faults;
};

TEST_P(ScreenSweepTest, EveryShownButtonIsReachedAndEveryTextIsReadableInItsBox) {
  // The two guided stages, as a new player meets them.
  GameData::Instance().Stage(1);
  Open();
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<TutorialPopup>() != nullptr; }, 5.0, "the first guide"));
  Loop().Advance(POPUP_IN_SECONDS);
  Sweep("stage-1 guide");
  CloseAll();
  GameData::Instance().Stage(2);
  Gm().LoadStage();
  ASSERT_TRUE(AdvanceUntil([] { return TWPopup::FindPopup<TutorialPopup>() != nullptr; }, 5.0, "the second guide"));
  Loop().Advance(POPUP_IN_SECONDS);
  Sweep("stage-2 guide");

  for (int n = 4; n <= 14; ++n) {
    Play(30, Board(n), 40);
    Sweep(fmt::format("{} cups", n));
  }
  GameData::Instance().Challenge({2026, 12, 20});
  Gm().LoadChallenge();
  ASSERT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the challenge laid out"));
  Sweep("challenge");
  Play(30, Board(8), 40);

  struct Shown {
    const char* name;
    PopupId id;
    std::vector<const char*> tabs;  // each tapped in turn, a state of its own
  };
  const Shown popups[] = {
      {"menu", PopupId::Menu, {}},
      {"missions", PopupId::Mission, {"MissionPopup/Panel/Tabs/DailyTab", "MissionPopup/Panel/Tabs/LoginTab"}},
      {"mail", PopupId::Mail, {}},
      {"stage select", PopupId::StageSelect, {"StagePopup/Panel/Tabs/StageTab", "StagePopup/Panel/Tabs/ChallengeTab"}},
      {"pass", PopupId::Pass, {}},
      {"shop", PopupId::Shop, {}},
      {"review", PopupId::Review, {}},
      {"exit", PopupId::Exit, {}},
      {"back", PopupId::Back, {}},
  };
  for (const Shown& p : popups) {
    OpenPopup(p.id);
    if (p.tabs.empty()) Sweep(p.name);
    for (const char* tab : p.tabs) {
      TapTab(tab);
      Sweep(fmt::format("{} {}", p.name, tab));
    }
    if (p.id == PopupId::Menu) {
      OpenPopup(PopupId::Lang);
      Sweep("language list over the menu");
    }
    if (p.id == PopupId::Shop) {
      GameData::UserData user = GameData::Instance().userData();
      user.m_Gold = 0;
      GameData::Instance().userData(user);
      TapTab("ShopPopup/Panel/Tabs/ItemsTab");
      TapTab("ShopPopup/Panel/Items/Hint/Buy");
      ASSERT_NE(TWPopup::FindPopup<NotEnoughGoldPopup>(), nullptr);
      Sweep("not enough gold over the shop");
      TapTab("NotEnoughGoldPopup/Panel/GetGold");
      Loop().Advance(POPUP_OUT_SECONDS);
      Sweep("the shop's free coins after Get Gold");
    }
    if (p.id == PopupId::Review) {
      auto* review = TWPopup::FindPopup<ReviewPopup>();
      ASSERT_NE(review, nullptr);
      review->OnClickStar(2);
      ASSERT_TRUE(AdvanceUntil([review] { return review->m_cgMessage->m_interactable; }, 1.0, "the message view"));
      Sweep("review message");
      review->OnClickSendMail();
      ASSERT_TRUE(AdvanceUntil([review] { return review->m_cgThanks->m_interactable; }, 1.0, "the thanks"));
      Sweep("review thanks");
    }
    CloseAll();
  }

  std::string all;
  for (const std::string& f : m_faults) all += f + "\n";
  EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " faults:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenSweepTest, ::testing::Values("en", "ko", "ja", "es", "de", "fr", "pt"));

}  // namespace
