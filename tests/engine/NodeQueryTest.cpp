// Node paths with wildcards, what counts as shown, and where a tap on a node would go.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/platform/NodeQuery.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/RectMask.h"
#include "engine/widgets/Button.h"

namespace {

Node* Box(Node& parent, const std::string& name, Vector2 at, Vector2 size = {100.f, 100.f}) {
  Node* n = parent.CreateChild(name);
  n->SetBox({0.f, 0.f}, size, at);
  return n;
}

std::vector<std::string> Paths(const std::vector<const Node*>& nodes) {
  std::vector<std::string> paths;
  for (const Node* n : nodes) paths.push_back(n->Path());
  return paths;
}

TEST(NodePath, WildcardsStandForOneNameOrAnyNumber) {
  GameLoop loop;
  Node* screen = loop.SceneRoot().CreateChild("Game")->CreateChild("Screen");
  Node* panel = screen->CreateChild("Popups")->CreateChild("ClearPopup")->CreateChild("Panel");
  panel->CreateChild("StageButtons")->CreateChild("NextButton");
  panel->CreateChild("Title");
  screen->CreateChild("Title");
  loop.OverlayRoot().CreateChild("Advert")->CreateChild("Close");

  const auto everything = NodePath::Parse("**")->FindAll(loop);
  ASSERT_EQ(everything.size(), 13u);
  using Paths_ = std::vector<std::string>;
  const struct {
    const char* pattern;
    Paths_ found;
  } cases[] = {
      {"**/ClearPopup/**/NextButton", {"Scene/Game/Screen/Popups/ClearPopup/Panel/StageButtons/NextButton"}},
      {"Scene/Game/Screen/Title", {"Scene/Game/Screen/Title"}},
      {"**/Title", {"Scene/Game/Screen/Popups/ClearPopup/Panel/Title", "Scene/Game/Screen/Title"}},
      {"Scene/*/Screen", {"Scene/Game/Screen"}},
      {"Scene/*/Title", {}},  // one level only
      {"*/Game", {"Scene/Game"}},
      {"**/Close", {"Overlay/Advert/Close"}},
      {"Overlay/**", {"Overlay", "Overlay/Advert", "Overlay/Advert/Close"}},  // none included
      {"**/Panel/**/**",
       {"Scene/Game/Screen/Popups/ClearPopup/Panel", "Scene/Game/Screen/Popups/ClearPopup/Panel/StageButtons",
        "Scene/Game/Screen/Popups/ClearPopup/Panel/StageButtons/NextButton",
        "Scene/Game/Screen/Popups/ClearPopup/Panel/Title"}},
      {"Game/Screen", {}},  // a path begins at a root
      {"Scene/Game/Screen/Title/More", {}},
  };
  for (const auto& c : cases) {
    const auto path = NodePath::Parse(c.pattern);
    ASSERT_TRUE(path) << c.pattern;
    const auto found = path->FindAll(loop);
    EXPECT_EQ(Paths(found), c.found) << c.pattern;
    // Asked of one node, the path says the same.
    for (const Node* n : everything) {
      const bool listed = std::find(found.begin(), found.end(), n) != found.end();
      EXPECT_EQ(path->Matches(*n), listed) << c.pattern << " " << n->Path();
    }
  }
  for (const char* bad : {"", "a//b", "/Scene", "Scene/"}) {
    std::string why;
    EXPECT_FALSE(NodePath::Parse(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

TEST(NodeQuery, ShownMeansActiveVisibleAndOnTheCanvas) {
  GameLoop loop;
  Node& root = loop.SceneRoot();
  Node* plain = Box(root, "Plain", {360.f, 640.f});
  Node* edge = Box(root, "Edge", {-40.f, 640.f});  // partly on the canvas
  Node* off = Box(root, "Off", {-60.f, 640.f});
  Node* closed = Box(root, "Closed", {360.f, 640.f});
  Node* inClosed = Box(*closed, "Child", {50.f, 50.f});
  closed->SetActive(false);
  Node* group = Box(root, "Group", {360.f, 640.f});
  auto* alpha = group->AddComponent<GroupAlpha>();
  Node* inner = Box(*group, "Inner", {50.f, 50.f});
  inner->AddComponent<GroupAlpha>()->m_alpha = 0.5f;
  Node* flat = Box(root, "Flat", {360.f, 640.f});
  flat->SetScale({1.f, 0.f});
  Node* list = Box(root, "List", {360.f, 640.f}, {200.f, 200.f});
  list->AddComponent<RectMask>();
  Node* inList = Box(*list, "Row", {100.f, 100.f});
  Node* pastList = Box(*list, "Far", {100.f, 500.f});

  alpha->m_alpha = 0.4f;
  EXPECT_TRUE(NodeQuery::IsShown(*plain));
  EXPECT_TRUE(NodeQuery::IsShown(*edge));
  EXPECT_FALSE(NodeQuery::IsShown(*off));
  EXPECT_FALSE(NodeQuery::IsShown(*inClosed));
  EXPECT_TRUE(NodeQuery::IsShown(*inner));
  EXPECT_FLOAT_EQ(NodeQuery::Opacity(*inner), 0.2f);
  EXPECT_FALSE(NodeQuery::IsShown(*flat));
  EXPECT_TRUE(NodeQuery::IsShown(*inList));
  EXPECT_FALSE(NodeQuery::IsShown(*pastList));
  alpha->m_alpha = 0.f;
  EXPECT_FALSE(NodeQuery::IsShown(*inner));
  alpha->SetEnabled(false);  // a group switched off does nothing
  EXPECT_TRUE(NodeQuery::IsShown(*inner));
  EXPECT_FLOAT_EQ(NodeQuery::Opacity(*inner), 0.5f);
}

TEST(NodeQuery, ATapCheckNamesWhatStandsInTheWay) {
  GameLoop loop;
  Node* button = Box(loop.SceneRoot(), "Button", {360.f, 640.f});
  button->AddComponent<Image>(Color::White());
  auto* control = button->AddComponent<Button>();
  Node* label = Box(*button, "Label", {50.f, 50.f}, {60.f, 30.f});
  EXPECT_TRUE(NodeQuery::CheckTap(loop, *button).ok);
  EXPECT_EQ(NodeQuery::CheckTap(loop, *label).why, "not interactable: it takes no taps");
  EXPECT_TRUE(NodeQuery::HandlesTaps(*button));
  EXPECT_FALSE(NodeQuery::HandlesTaps(*label));

  control->SetInteractable(false);
  EXPECT_EQ(NodeQuery::CheckTap(loop, *button).why, "not interactable: it is switched off");
  control->SetInteractable(true);
  auto* group = button->AddComponent<GroupAlpha>();
  group->m_interactable = false;
  EXPECT_EQ(NodeQuery::CheckTap(loop, *button).why, "not interactable: it is switched off");
  group->m_interactable = true;

  // Whatever takes taps in the overlay is in front of the whole scene.
  Node* shade = loop.OverlayRoot().CreateChild("Shade");
  shade->SetStretch();
  shade->AddComponent<Image>(Color(0.f, 0.f, 0.f, 0.5f));
  EXPECT_EQ(NodeQuery::CheckTap(loop, *button).why, "not interactable: a tap at (360, 640) lands on Overlay/Shade");
  shade->GetComponent<Image>()->m_raycastTarget = false;
  EXPECT_TRUE(NodeQuery::CheckTap(loop, *button).ok);

  // A tap area laid over the button that passes its taps on stands for it; one that does not is
  // in the way.
  Node* cover = Box(loop.SceneRoot(), "Cover", {360.f, 640.f}, {300.f, 300.f});
  cover->AddComponent<Image>(Color::Clear())->m_hitWhenTransparent = true;
  auto* stand = cover->AddComponent<Button>();
  EXPECT_EQ(NodeQuery::CheckTap(loop, *button).why, "not interactable: a tap at (360, 640) lands on Scene/Cover");
  stand->m_standsFor = button;
  EXPECT_TRUE(NodeQuery::CheckTap(loop, *button).ok);
  stand->SetInteractable(false);
  EXPECT_EQ(NodeQuery::CheckTap(loop, *button).why, "not interactable: it is switched off");
  cover->Destroy();
  loop.StepFrames(1);

  // Its middle off the canvas, though part of it shows.
  button->SetAnchoredPosition({-20.f, 640.f});
  EXPECT_TRUE(NodeQuery::IsShown(*button));
  EXPECT_EQ(NodeQuery::CheckTap(loop, *button).why, "not interactable: its middle (-20, 640) is off the canvas");
  button->SetActive(false);
  EXPECT_EQ(NodeQuery::CheckTap(loop, *button).why, "not shown");
}

TEST(NodeQuery, APlayerReadsTheOwnTextOrThoseShownBelow) {
  GameLoop loop;
  Node* button = Box(loop.SceneRoot(), "Button", {360.f, 640.f});
  Box(*button, "Label", {50.f, 50.f})->AddComponent<Text>("Next");
  Node* hidden = Box(*button, "Badge", {50.f, 50.f});
  hidden->AddComponent<Text>("3");
  hidden->SetActive(false);
  Box(*button, "Caption", {50.f, 50.f})->CreateChild("Inner")->AddComponent<Text>("go on");
  EXPECT_EQ(NodeQuery::OwnText(*button), nullptr);
  EXPECT_EQ(NodeQuery::ShownTexts(*button), (std::vector<std::string>{"Next", "go on"}));
  EXPECT_EQ(NodeQuery::ShownTexts(*button->Child(0)), (std::vector<std::string>{"Next"}));
}

}  // namespace
