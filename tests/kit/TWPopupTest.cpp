#include "kit/TWPopup.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/base/Log.h"
#include "engine/draw/Image.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "RecordingScreens.h"

namespace {

// What the popups of a test saw, by name.
struct Counts {
  int onClose = 0;
  int back = 0;
  int shows = 0;
  int starts = 0;
  int removes = 0;
};

// A popup whose back key either closes it or is swallowed; the number only makes distinct types.
template <int N>
class TestPopup : public TWPopup {
 public:
  bool closeOnBack = true;
  Counts* counts = nullptr;

 protected:
  void OnShow() override { ++counts->shows; }
  void OnStart() override { ++counts->starts; }
  void OnRemove() override { ++counts->removes; }
  void OnBackButtonPressed() override {
    ++counts->back;
    if (closeOnBack) Close();
  }
};
using MenuPopup = TestPopup<0>;
using ShopPopup = TestPopup<1>;
using TutorialPopup = TestPopup<2>;

struct Look {
  bool group = true;
  bool remain = false;
  bool dontAdd = false;
  bool closeOnBack = true;
};

class PopupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_parent = loop.SceneRoot().CreateChild("PopupParent");
    m_parent->SetStretch(0.f, 100.f, 0.f, 0.f);  // 720 × 1180
  }

  template <class T>
  Node::Template Prefab(Counts& counts, Look look = {}) {
    return [&counts, look](Node& root) {
      root.SetBox({0.5f, 0.5f}, {300.f, 200.f});  // filled out to the parent by Create
      root.SetAnchors({0.f, 0.f}, {1.f, 1.f});
      root.SetScale(0.5f);
      if (look.group) root.AddComponent<GroupAlpha>();
      Node* panel = root.CreateChild("Panel");
      panel->SetBox({0.5f, 0.5f}, {400.f, 300.f});
      panel->AddComponent<Image>(Color::White());
      panel->AddComponent<Button>();
      auto* popup = root.AddComponent<T>();
      popup->counts = &counts;
      popup->closeOnBack = look.closeOnBack;
      popup->remainOnClose = look.remain;
      popup->dontAddList = look.dontAdd;
      popup->onClose = [&counts] { ++counts.onClose; };
    };
  }

  template <class T>
  T* Open(Counts& counts, Look look = {}) {
    return TWPopup::Create<T>(Prefab<T>(counts, look), m_parent);
  }

  static float Alpha(TWPopup* p) { return p->GetNode()->GetComponent<GroupAlpha>()->m_alpha; }

  // Counts that outlive the loop: popups still open when the test ends are removed (and count) as
  // the loop is destroyed, after the test's own variables are gone.
  Counts& NewCounts() { return m_counts.emplace_back(); }

  std::deque<Counts> m_counts;  // declared before the loop, so destroyed after it
  GameLoop loop;
  Node* m_parent = nullptr;
  RecordingScreens screens;
  int& anyClose = screens.refreshes;  // the game screen's refresh after any close
};

TEST_F(PopupFixture, ANewPopupFillsItsParentFadesInAndSitsOnTop) {
  m_parent->CreateChild("Board");
  Counts& c = NewCounts();
  MenuPopup* menu = Open<MenuPopup>(c);
  ASSERT_NE(menu, nullptr);
  Node* view = menu->GetNode();
  EXPECT_EQ(view->Parent(), m_parent);
  EXPECT_EQ(view->SiblingIndex(), m_parent->ChildCount() - 1);
  EXPECT_EQ(view->Scale(), Vector2(1.f, 1.f));
  EXPECT_EQ(view->Size(), Vector2(720.f, 1180.f));
  EXPECT_EQ(view->Position(), m_parent->Position());
  EXPECT_EQ(TWPopup::ListPopup(), std::vector<TWPopup*>{menu});
  EXPECT_EQ(Alpha(menu), 0.f);
  EXPECT_EQ(c.shows, 1);
  EXPECT_EQ(c.starts, 0);

  // The first frame runs the show step again: the 0.15 s fade restarts one frame later.
  const double frame = loop.FixedFrameTime();
  loop.Advance(TWPopup::FADE_SECONDS);
  EXPECT_EQ(c.starts, 1);
  EXPECT_EQ(c.shows, 1);
  EXPECT_GT(Alpha(menu), 0.5f);
  EXPECT_LT(Alpha(menu), 1.f);
  loop.Advance(frame);
  EXPECT_EQ(Alpha(menu), 1.f);
  EXPECT_EQ(TWPopup::ListPopup().size(), 1u);
}

TEST_F(PopupFixture, ASecondCreateReturnsTheOpenPopupWithoutANewFade) {
  Counts& c = NewCounts();
  MenuPopup* first = Open<MenuPopup>(c);
  loop.Advance(0.1);
  const float alpha = Alpha(first);
  m_parent->CreateChild("Later");  // drawn above the menu now
  MenuPopup* second = Open<MenuPopup>(c);
  EXPECT_EQ(second, first);
  EXPECT_EQ(Alpha(first), alpha);
  EXPECT_EQ(first->GetNode()->SiblingIndex(), 0);  // no change of place either
  EXPECT_EQ(m_parent->ChildCount(), 2);
  EXPECT_EQ(c.shows, 1);
  EXPECT_EQ(TWPopup::GetPopupCount(), 1);
}

TEST_F(PopupFixture, ClosingTwiceRunsTheCallbacksOnceThenTheViewGoes) {
  Counts& c = NewCounts();
  MenuPopup* menu = Open<MenuPopup>(c);
  loop.Advance(0.5);
  Node* view = menu->GetNode();
  menu->Close();
  menu->Close();
  EXPECT_EQ(c.onClose, 1);
  EXPECT_EQ(anyClose, 1);
  EXPECT_TRUE(menu->IsClosed());
  // During the fade-out it is still showing, registered and counted.
  loop.Advance(0.1);
  EXPECT_TRUE(view->ActiveSelf());
  EXPECT_EQ(TWPopup::GetPopupCount(), 1);
  EXPECT_TRUE(TWPopup::ExistsPopup<MenuPopup>());
  menu->Close();
  loop.Advance(0.1);
  EXPECT_EQ(c.onClose, 1);
  EXPECT_EQ(anyClose, 1);
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  EXPECT_TRUE(TWPopup::ListPopup().empty());
  EXPECT_EQ(m_parent->ChildCount(), 0);
  EXPECT_EQ(c.removes, 1);  // destroyed after a close: the close callbacks do not run again
  EXPECT_EQ(c.onClose, 1);
}

TEST_F(PopupFixture, TapsDuringTheFadeOutDoNothing) {
  Counts& c = NewCounts();
  MenuPopup* menu = Open<MenuPopup>(c);
  int taps = 0;
  menu->GetNode()->Find("Panel")->GetComponent<Button>()->AddListener([&] { ++taps; });
  loop.Advance(0.5);
  loop.GetInput().Tap({360.f, 690.f});
  loop.StepFrames(1);
  EXPECT_EQ(taps, 1);
  menu->Close();
  loop.GetInput().Tap({360.f, 690.f});
  loop.StepFrames(1);
  EXPECT_EQ(taps, 1);
}

TEST_F(PopupFixture, WithoutAnAlphaGroupAPopupShowsAndHidesAtOnce) {
  Counts& c = NewCounts();
  MenuPopup* menu = Open<MenuPopup>(c, {.group = false});
  EXPECT_TRUE(menu->GetNode()->ActiveInHierarchy());
  loop.StepFrames(1);
  menu->Close();
  // Outside a frame the view is freed at once: only its parent can still be asked.
  EXPECT_EQ(m_parent->ChildCount(), 0);
  EXPECT_EQ(c.removes, 1);
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  EXPECT_TRUE(TWPopup::ListPopup().empty());

  Counts& k = NewCounts();
  ShopPopup* shop = Open<ShopPopup>(k, {.group = false, .remain = true});
  loop.StepFrames(1);
  shop->Close();
  EXPECT_FALSE(shop->GetNode()->ActiveSelf());
  EXPECT_EQ(TWPopup::ListPopup(), std::vector<TWPopup*>{shop});
}

TEST_F(PopupFixture, KeptPopupsHideAndComeBackWithoutCounting) {
  Counts& c = NewCounts();
  ShopPopup* shop = Open<ShopPopup>(c, {.remain = true});
  loop.Advance(0.5);
  shop->Close();
  loop.Advance(0.2);
  EXPECT_FALSE(shop->GetNode()->ActiveSelf());
  EXPECT_FALSE(shop->GetNode()->IsDestroyed());
  EXPECT_EQ(TWPopup::ListPopup(), std::vector<TWPopup*>{shop});
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  EXPECT_FALSE(TWPopup::ExistsPopup<ShopPopup>());
  EXPECT_EQ(TWPopup::FindPopup<ShopPopup>(), nullptr);
  EXPECT_FALSE(TWPopup::BackButtonPressed());
  EXPECT_EQ(c.back, 0);

  // The next Create ignores its template and brings the kept one back, fading in again.
  ShopPopup* again = TWPopup::Create<ShopPopup>(Node::Template{}, nullptr);
  EXPECT_EQ(again, shop);
  EXPECT_TRUE(shop->GetNode()->ActiveSelf());
  EXPECT_FALSE(shop->IsClosed());
  EXPECT_EQ(Alpha(shop), 0.f);
  EXPECT_EQ(c.shows, 2);
  loop.Advance(0.2);
  EXPECT_EQ(Alpha(shop), 1.f);
  EXPECT_EQ(c.starts, 1);
  EXPECT_EQ(TWPopup::FindPopup<ShopPopup>(), shop);
  shop->Close();
  EXPECT_EQ(c.onClose, 2);  // one per opening
}

TEST_F(PopupFixture, TheBackKeyGoesToTheLastRegisteredPopupThatShows) {
  Counts& shopCounts = NewCounts();
  Counts& menuCounts = NewCounts();
  ShopPopup* shop = Open<ShopPopup>(shopCounts, {.remain = true});
  MenuPopup* menu = Open<MenuPopup>(menuCounts);
  loop.Advance(0.5);
  EXPECT_TRUE(TWPopup::BackButtonPressed());
  EXPECT_EQ(menuCounts.back, 1);
  EXPECT_EQ(shopCounts.back, 0);
  loop.Advance(0.5);  // the menu is gone

  // Kept shop hidden, a menu opened, then the shop shown again: drawn on top, but the menu was
  // registered after it, so the back key still addresses the menu.
  shop->Close();
  loop.Advance(0.5);
  menu = Open<MenuPopup>(menuCounts);
  loop.Advance(0.5);
  TWPopup::Create<ShopPopup>(Node::Template{}, m_parent);
  loop.Advance(0.5);
  EXPECT_EQ(shop->GetNode()->SiblingIndex(), m_parent->ChildCount() - 1);
  EXPECT_EQ(TWPopup::ListPopup(), (std::vector<TWPopup*>{shop, menu}));
  EXPECT_EQ(TWPopup::GetPopupCount(), 2);
  TWPopup::BackButtonPressed();
  EXPECT_EQ(menuCounts.back, 2);
  EXPECT_EQ(shopCounts.back, 0);
  loop.Advance(0.5);
  TWPopup::BackButtonPressed();
  EXPECT_EQ(shopCounts.back, 1);
}

TEST_F(PopupFixture, APopupThatSwallowsTheBackKeyKeepsItFromTheOthers) {
  Counts& menuCounts = NewCounts();
  Counts& tutorialCounts = NewCounts();
  Open<MenuPopup>(menuCounts);
  TutorialPopup* tutorial = Open<TutorialPopup>(tutorialCounts, {.closeOnBack = false});
  loop.Advance(0.5);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(TWPopup::BackButtonPressed());
  loop.Advance(0.5);
  EXPECT_EQ(tutorialCounts.back, 3);
  EXPECT_EQ(menuCounts.back, 0);
  EXPECT_FALSE(tutorial->IsClosed());
  EXPECT_EQ(TWPopup::GetPopupCount(), 2);
}

TEST_F(PopupFixture, DestroyedWithoutACloseItStillRunsTheCloseCallbacksOnce) {
  struct Case {
    const char* how;
    bool kept;
  };
  for (const Case& k : {Case{"scene switch", false}, Case{"scene switch", true}, Case{"loop ends", false}}) {
    SCOPED_TRACE(std::string(k.how) + (k.kept ? ", kept" : ""));
    Counts& c = NewCounts();
    RecordingScreens screens;
    int& hook = screens.refreshes;
    {
      GameLoop game;
      Node* layer = nullptr;
      game.RegisterScene("Game", [&layer](Node& scene) { layer = scene.CreateChild("PopupParent"); });
      game.RegisterScene("Other", [](Node&) {});
      game.LoadScene("Game");
      MenuPopup* menu = TWPopup::Create<MenuPopup>(Prefab<MenuPopup>(c, {.remain = k.kept}), layer);
      game.Advance(0.5);
      if (k.kept) {  // a kept popup closed and hidden was closed already: nothing more runs
        menu->Close();
        game.Advance(0.5);
      }
      if (std::string(k.how) == "scene switch") {
        game.LoadScene("Other");
        game.StepFrames(1);
        EXPECT_TRUE(TWPopup::ListPopup().empty());
      }
    }
    EXPECT_EQ(c.onClose, 1);
    EXPECT_EQ(hook, 1);
    EXPECT_EQ(c.removes, 1);
    EXPECT_TRUE(TWPopup::ListPopup().empty());
  }
}

TEST_F(PopupFixture, CreateDuringTheFadeOutBringsThePopupBack) {
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "destroyed on close");
    Counts& c = NewCounts();
    MenuPopup* menu = Open<MenuPopup>(c, {.remain = kept});
    loop.Advance(0.5);
    menu->Close();
    loop.Advance(0.08);
    ASSERT_TRUE(menu->IsFadingOut());
    const float faded = Alpha(menu);
    EXPECT_LT(faded, 1.f);

    EXPECT_EQ(Open<MenuPopup>(c), menu);  // the player tapped the menu button again
    EXPECT_FALSE(menu->IsClosed());
    EXPECT_FALSE(menu->IsFadingOut());
    EXPECT_EQ(c.shows, 2);
    EXPECT_EQ(Alpha(menu), faded);  // fades back in from where it was, no flash
    loop.Advance(0.5);
    EXPECT_TRUE(menu->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(menu->GetNode()->IsDestroyed());
    EXPECT_EQ(Alpha(menu), 1.f);
    EXPECT_EQ(TWPopup::GetPopupCount(), 1);
    EXPECT_EQ(m_parent->ChildCount(), 1);

    // Its buttons work again, and the next close is a close of its own.
    int taps = 0;
    menu->GetNode()->Find("Panel")->GetComponent<Button>()->AddListener([&] { ++taps; });
    loop.GetInput().Tap({360.f, 690.f});
    loop.StepFrames(1);
    EXPECT_EQ(taps, 1);
    menu->Close();
    EXPECT_EQ(c.onClose, 2);
    loop.Advance(0.5);
    EXPECT_EQ(TWPopup::GetPopupCount(), 0);
    EXPECT_EQ(m_parent->ChildCount(), kept ? 1 : 0);
    if (kept) menu->GetNode()->Destroy();
    loop.StepFrames(1);
  }
}

TEST_F(PopupFixture, AClosedPopupStaysClosedAfterItsFirstFrame) {
  Counts& c = NewCounts();
  MenuPopup* menu = Open<MenuPopup>(c);
  menu->Close();  // before its first frame ran the second show step
  loop.Advance(0.5);
  EXPECT_EQ(c.onClose, 1);
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  EXPECT_EQ(m_parent->ChildCount(), 0);
}

TEST_F(PopupFixture, PopupsOutsideTheListAreInvisibleToTheRegistry) {
  Counts& c = NewCounts();
  MenuPopup* first = Open<MenuPopup>(c, {.dontAdd = true});
  MenuPopup* second = Open<MenuPopup>(c, {.dontAdd = true});
  loop.Advance(0.5);
  EXPECT_NE(first, second);  // no reuse: each Create makes a new one
  EXPECT_TRUE(TWPopup::ListPopup().empty());
  EXPECT_EQ(TWPopup::GetPopupCount(), 0);
  EXPECT_FALSE(TWPopup::ExistsPopup<MenuPopup>());
  EXPECT_FALSE(TWPopup::BackButtonPressed());
  first->Close();
  loop.Advance(0.5);
  EXPECT_EQ(c.onClose, 1);
  EXPECT_EQ(m_parent->ChildCount(), 1);
}

TEST_F(PopupFixture, ATemplateWithoutThePopupOpensNothing) {
  LogCapture log;
  Counts& c = NewCounts();
  EXPECT_EQ(TWPopup::Create<MenuPopup>(Node::Template{}, m_parent), nullptr);
  EXPECT_EQ(TWPopup::Create<ShopPopup>(Prefab<MenuPopup>(c), m_parent), nullptr);
  EXPECT_EQ(m_parent->ChildCount(), 0);
  EXPECT_TRUE(TWPopup::ListPopup().empty());
  EXPECT_TRUE(log.Contains("template is not set"));
  EXPECT_TRUE(log.Contains("no popup of the asked type"));
}

}  // namespace
