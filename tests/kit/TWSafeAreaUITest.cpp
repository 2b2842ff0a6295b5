/*
 * Checks how a panel's anchors follow the safe area, first for a table of screens read as soon as
 * the panel joins the scene, then for one live panel across frames. Screen size, platform safe
 * area and the game's correction are set through static calls, so they must be in place before a
 * panel is built and are reset after each test.
 */
#include "kit/TWSafeAreaUI.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/draw/Screen.h"
#include "engine/scene/GameLoop.h"
#include "kit/ScreenSafeArea.h"

namespace {

class SafeAreaTest : public ::testing::Test {
 protected:
  // These settings outlive the fixture; left alone, a 1080 × 1920 screen or a correction would
  // shift the anchors the next test expects.
  void TearDown() override {
    Screen::SetSize(720, 1280);
    Screen::ClearSafeArea();
    ScreenSafeArea::SetSafeArea({});
  }
  // The edge flags are set while the view is still detached, since the table test reads the
  // anchors right after AddChild, without stepping a frame.
  Node* Panel(bool top, bool bottom) {
    auto view = Node::Create("TopPanel");
    view->SetStretch();
    auto* fit = view->AddComponent<TWSafeAreaUI>();
    fit->top = top;
    fit->bottom = bottom;
    return loop.SceneRoot().AddChild(std::move(view));
  }
  GameLoop loop;
};

TEST_F(SafeAreaTest, PanelsFollowTheSafeAreaCorners) {
  struct Case {
    const char* what;
    int width, height;
    std::optional<Rect> platform;  // pixels, origin lower left; none = no cut-outs
    Rect correction;
    bool top, bottom;
    Vector2 anchorMin, anchorMax;
  };
  // Anchors are fractions of the screen height: 48 / 1920 = 0.025 below, (48 + 1776) / 1920 = 0.95
  // above; the correction gives (1280 - 64) / 1280 = 0.95.
  const std::vector<Case> cases = {
      {"desktop, full screen", 720, 1280, std::nullopt, {}, true, true, {0.f, 0.f}, {1.f, 1.f}},
      {"notch at the top", 1080, 1920, Rect{0.f, 0.f, 1080.f, 1824.f}, {}, true, true, {0.f, 0.f}, {1.f, 0.95f}},
      {"home bar, bottom only", 1080, 1920, Rect{0.f, 48.f, 1080.f, 1776.f}, {}, false, true, {0.f, 0.025f},
       {1.f, 1.f}},
      {"top only ignores the bottom", 1080, 1920, Rect{0.f, 48.f, 1080.f, 1776.f}, {}, true, false, {0.f, 0.f},
       {1.f, 0.95f}},
      {"the game's own correction", 720, 1280, std::nullopt, Rect{0.f, 0.f, 0.f, -64.f}, true, true, {0.f, 0.f},
       {1.f, 0.95f}},
      {"neither corner", 1080, 1920, Rect{0.f, 48.f, 1080.f, 1776.f}, {}, false, false, {0.f, 0.f}, {1.f, 1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::SetSize(c.width, c.height);
    // Without the clear, a case with no platform area would inherit the previous case's rectangle.
    if (c.platform)
      Screen::SetSafeArea(*c.platform);
    else
      Screen::ClearSafeArea();
    ScreenSafeArea::SetSafeArea(c.correction);
    Node* panel = Panel(c.top, c.bottom);
    EXPECT_NEAR(panel->AnchorMin().x, c.anchorMin.x, 1e-6f);
    EXPECT_NEAR(panel->AnchorMin().y, c.anchorMin.y, 1e-6f);
    EXPECT_NEAR(panel->AnchorMax().x, c.anchorMax.x, 1e-6f);
    EXPECT_NEAR(panel->AnchorMax().y, c.anchorMax.y, 1e-6f);
    panel->Destroy();
  }
}

TEST_F(SafeAreaTest, APanelFitsAgainWhenTheSafeAreaChanges) {
  Node* panel = Panel(true, true);
  loop.StepFrames(1);
  EXPECT_EQ(panel->AnchorMax(), Vector2(1.f, 1.f));
  // 1216 / 1280 = 0.95, picked up by the existing panel on the next frame.
  Screen::SetSafeArea({0.f, 0.f, 720.f, 1216.f});  // a phone turned back, a status bar shown
  loop.StepFrames(1);
  EXPECT_NEAR(panel->AnchorMax().y, 0.95f, 1e-6f);
  panel->SetAnchorMax({1.f, 0.5f});  // nothing changed since: the panel's own anchors stay
  loop.StepFrames(1);
  EXPECT_EQ(panel->AnchorMax(), Vector2(1.f, 0.5f));
}

}  // namespace
