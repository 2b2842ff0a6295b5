/*
 * Tests the shared Indicator, which offers a busy overlay and a fade between scenes. Both test
 * scenes hold a single button, and TapsThrough reports whether a tap still reaches it, which shows
 * when input is blocked. The Indicator outlives a GameLoop while its view does not, so the last
 * test replaces the loop.
 */
#include "kit/Indicator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/Image.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "shell/ShellFixture.h"

namespace {

class IndicatorTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Loop().RegisterScene("Game", [this](Node& scene) { BuildScene(scene, "Game"); });
    Loop().RegisterScene("Splash", [this](Node& scene) { BuildScene(scene, "Splash"); });
    Loop().LoadScene("Splash");
  }
  // Runs for either scene and notes its name, so the order of scene switches can be read from the
  // list.
  void BuildScene(Node& scene, const std::string& name) {
    built.push_back(name);
    Node* node = scene.CreateChild("Play");
    node->SetBox({0.5f, 0.5f}, {300.f, 120.f});
    node->AddComponent<Image>(Color::White());
    node->AddComponent<Button>()->AddListener([this] { ++taps; });
    // Points at the button of the scene built last, so taps after a switch do not go to a node of
    // the old scene.
    m_button = node;
  }
  // Returns the taps gained by this call, 0 or 1. It steps a frame for the tap to be handled,
  // which also moves a running fade along a little.
  int TapsThrough() {
    const int before = taps;
    Tap(*m_button);
    Loop().StepFrames(1);
    return taps - before;
  }

  std::vector<std::string> built;
  Node* m_button = nullptr;
  int taps = 0;
};

TEST_F(IndicatorTest, TheBusyOverlayKeepsTapsOffTheScreenWithOrWithoutTheDim) {
  Indicator& ind = Indicator::Instance();
  EXPECT_FALSE(ind.IsActive());  // hidden when created
  EXPECT_EQ(TapsThrough(), 1);
  struct Case {
    bool black;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.black ? "black" : "clear");
    ind.Show(c.black);
    EXPECT_TRUE(ind.IsActive());
    // The flag only switches the dim image on or off; taps are blocked either way.
    EXPECT_EQ(ind.imgBlack->Enabled(), c.black);
    EXPECT_EQ(ind.imgBlack->m_color, Color(0.f, 0.f, 0.f, 50.f / 255.f));
    EXPECT_EQ(TapsThrough(), 0);
    ind.Hide();
    EXPECT_FALSE(ind.IsActive());
    EXPECT_EQ(TapsThrough(), 1);
  }
}

TEST_F(IndicatorTest, ItShowsAboveEveryPopupAndSurvivesTheSceneSwitch) {
  Indicator& ind = Indicator::Instance();
  ind.Show(true);
  EXPECT_TRUE(Loop().OverlayRoot().IsAncestorOf(ind.canvas));
  Picture shot(Loop(), "indicator");
  ASSERT_TRUE(shot.Loaded());
  const Rgba8 middle = shot.At(360.f, 640.f);  // the dark panel over the white button
  EXPECT_LT(Picture::Brightness(middle), 160);
  Loop().LoadScene("Game");
  Loop().StepFrames(1);
  EXPECT_TRUE(ind.IsActive());
  // The button tapped here is the new scene's, so the overlay blocks a screen that was built after
  // it was shown.
  EXPECT_EQ(TapsThrough(), 0);
}

TEST_F(IndicatorTest, ASceneFadeGoesToBlackSwitchesAndComesBack) {
  Indicator& ind = Indicator::Instance();
  Loop().StepFrames(1);
  // With a delay of 0.3 s, the checks fall at about 0.2 s (waiting), 0.55 s (partly dark), 0.85 s
  // (switched) and 1.35 s (clear again).
  ind.FadeScene("Game", 0.3f);
  Node* fade = ind.cgFade->GetNode();
  Loop().Advance(0.2);
  EXPECT_FALSE(fade->ActiveSelf());  // the delay: nothing yet
  EXPECT_EQ(TapsThrough(), 1);
  Loop().Advance(0.35);
  EXPECT_TRUE(fade->ActiveSelf());
  EXPECT_GT(ind.cgFade->m_alpha, 0.f);
  EXPECT_LT(ind.cgFade->m_alpha, 1.f);
  // Taps are blocked as soon as the fade is visible, while the old scene still stands.
  EXPECT_EQ(TapsThrough(), 0);
  EXPECT_EQ(built, std::vector<std::string>{"Splash"});
  Loop().Advance(0.3);  // 0.85 s: black, and the scene has switched
  EXPECT_EQ(built, (std::vector<std::string>{"Splash", "Game"}));
  EXPECT_EQ(Loop().SceneName(), "Game");
  EXPECT_TRUE(fade->ActiveSelf());
  Loop().Advance(0.5);
  EXPECT_FALSE(fade->ActiveSelf());
  EXPECT_FALSE(ind.IsFading());
  EXPECT_EQ(TapsThrough(), 1);
}

TEST_F(IndicatorTest, ANewFadeReplacesOneStillRunning) {
  Indicator& ind = Indicator::Instance();
  int first = 0, second = 0;
  ind.FadeScene([&] { ++first; }, 0.f);
  Loop().Advance(0.25);
  // Starts while the first fade is still under way. The first callback is dropped, not run early.
  ind.FadeScene([&] { ++second; }, 0.f);
  Loop().Advance(2.0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(ind.cgFade->GetNode()->ActiveSelf());
}

TEST_F(IndicatorTest, ANewLoopGetsANewView) {
  Indicator& ind = Indicator::Instance();
  ind.Show(false);
  m_loop.reset();  // the view went with its loop
  // The Indicator must let go of the nodes that were destroyed with the loop, or the next Show
  // would use dead pointers.
  EXPECT_EQ(ind.canvas, nullptr);
  EXPECT_FALSE(ind.IsActive());
  // Constructing the loop is enough: the Indicator finds it by itself and builds a new view in its
  // overlay.
  GameLoop next;
  ind.Show(true);
  ASSERT_NE(ind.canvas, nullptr);
  EXPECT_TRUE(next.OverlayRoot().IsAncestorOf(ind.canvas));
  EXPECT_TRUE(ind.IsActive());
}

}  // namespace
