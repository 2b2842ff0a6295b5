#include "engine/scene/AppState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameLoop.h"

namespace {

// Listeners hear each real change once, in order, with the new value; a report of what already holds
// is silent.
TEST(AppStateTest, ListenersHearEachChangeOnce) {
  GameLoop loop;
  AppState& app = loop.App();
  EXPECT_TRUE(app.HasFocus());
  EXPECT_FALSE(app.IsPaused());
  EXPECT_TRUE(app.IsAttended());
  std::vector<std::string> heard;
  Connection focus = app.FocusChanged().Connect([&](bool f) { heard.push_back(f ? "focus" : "blur"); });
  Connection pause = app.PauseChanged().Connect([&](bool p) { heard.push_back(p ? "pause" : "resume"); });
  app.SetFocus(true);
  app.SetPaused(false);
  app.SetPaused(true);
  app.SetPaused(true);
  EXPECT_FALSE(app.IsAttended());
  app.SetFocus(false);
  app.SetPaused(false);
  EXPECT_FALSE(app.IsAttended()) << "restored but not focused";
  app.SetFocus(true);
  EXPECT_TRUE(app.IsAttended());
  EXPECT_EQ(heard, (std::vector<std::string>{"pause", "blur", "resume", "focus"}));
  focus.Reset();
  app.SetFocus(false);
  EXPECT_EQ(heard.size(), 4u) << "a dropped listener hears nothing";
}

// Sets its flag when its memory goes.
class FreedMark : public Component {
 public:
  bool* freed = nullptr;
  ~FreedMark() override {
    if (freed) *freed = true;
  }
};

// The window reports between frames: a listener that destroys a node there frees it only after the
// report, never under a listener still running.
TEST(AppStateTest, ANodeDestroyedByAListenerGoesAfterTheReport) {
  GameLoop loop;
  Node* node = loop.SceneRoot().CreateChild("Card");
  bool freed = false;
  node->AddComponent<FreedMark>()->freed = &freed;
  bool freedUnderTheReport = true;
  Connection first = loop.App().FocusChanged().Connect([&](bool) { node->Destroy(); });
  Connection second = loop.App().FocusChanged().Connect([&](bool) { freedUnderTheReport = freed; });
  loop.App().SetFocus(false);
  EXPECT_FALSE(freedUnderTheReport);
  EXPECT_TRUE(freed);
  EXPECT_EQ(loop.SceneRoot().Find("Card"), nullptr);
}

}  // namespace
