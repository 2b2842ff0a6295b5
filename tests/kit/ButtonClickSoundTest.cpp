/*
 * Checks that a button makes its click sound exactly when it accepts a click, by counting the
 * plays a recording audio service received. The sound component finds the button on its own node
 * when it starts, so each test steps a frame after building the node and before tapping. Taps go
 * through the real input path, while one test calls OnClick directly to show that the component
 * checks the button itself.
 */
#include "kit/ButtonClickSound.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/draw/Image.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/widgets/Button.h"
#include "shell/ShellFixture.h"

namespace {

class ButtonClickSoundTest : public ShellFixture {};

TEST_F(ButtonClickSoundTest, OnlyAButtonThatClicksMakesTheSound) {
  struct Case {
    const char* what;
    // Applied after the first frame, so every case changes a button whose sound component has
    // already started.
    std::function<void(Button&, Node& panel)> setup;
    int sounds;
    int clicks;
  };
  const std::vector<Case> cases = {
      {"interactable", [](Button&, Node&) {}, 1, 1},
      {"not interactable", [](Button& b, Node&) { b.SetInteractable(false); }, 0, 0},
      {"button disabled", [](Button& b, Node&) { b.SetEnabled(false); }, 0, 0},
      {"under a group that takes no taps",
       [](Button&, Node& panel) { panel.AddComponent<GroupAlpha>()->m_interactable = false; }, 0, 0},
      {"listeners replaced by the screen",
       [](Button& b, Node&) {
         // Drops the counting listener too, hence 0 clicks with 1 sound: the sound does not depend
         // on the button's list of listeners.
         b.RemoveAllListeners();
         b.AddListener([] {});
       },
       1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* panel = Loop().SceneRoot().CreateChild("Panel");
    panel->SetStretch();
    Node* node = panel->CreateChild("Shop");
    node->SetBox({0.5f, 0.5f}, {200.f, 100.f});
    node->AddComponent<Image>(Color::White());
    auto* button = node->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&clicks] { ++clicks; });
    node->AddComponent<ButtonClickSound>();
    Loop().StepFrames(1);
    c.setup(*button, *panel);
    m_audio.ClearPlays();
    Tap(*node);
    Loop().StepFrames(1);
    EXPECT_EQ(m_audio.CountPlays("Button"), c.sounds);
    EXPECT_EQ(clicks, c.clicks);
    // Every case puts its button in the middle of the screen, so the old one has to be gone before
    // the next tap.
    panel->Destroy();
    Loop().StepFrames(1);
  }
}

TEST_F(ButtonClickSoundTest, TheCheckHoldsWhateverCallsIt) {
  Node* node = Loop().SceneRoot().CreateChild("Menu");
  auto* sound = node->AddComponent<ButtonClickSound>();  // before its button
  // Called before the first frame and without a button on the node: it must stay silent and not
  // fail.
  sound->OnClick();
  EXPECT_EQ(m_audio.CountPlays("Button"), 0);  // no button
  auto* button = node->AddComponent<Button>();
  Loop().StepFrames(1);  // found when it starts
  EXPECT_EQ(sound->button, button);
  sound->OnClick();
  EXPECT_EQ(m_audio.CountPlays("Button"), 1);
  button->SetEnabled(false);
  sound->OnClick();
  // Switched back on so that the next call tests the interactable flag alone. Neither call adds to
  // the count, which stays at 1.
  button->SetEnabled(true);
  button->SetInteractable(false);
  sound->OnClick();
  EXPECT_EQ(m_audio.CountPlays("Button"), 1);
}

TEST_F(ButtonClickSoundTest, AtVolumeZeroTheClickIsSilent) {
  GameData::Instance().SoundFxVolumn(0);
  Node* node = Loop().SceneRoot().CreateChild("Hint");
  node->SetBox({0.5f, 0.5f}, {200.f, 100.f});
  node->AddComponent<Image>(Color::White());
  node->AddComponent<Button>();
  node->AddComponent<ButtonClickSound>();
  Loop().StepFrames(1);
  Tap(*node);
  Loop().StepFrames(1);
  // The play is still requested at volume zero. Silence comes from the volume passed along, not
  // from leaving the call out.
  ASSERT_EQ(m_audio.CountPlays("Button"), 1);
  EXPECT_EQ(m_audio.LastPlay("Button")->volume, 0.f);
}

}  // namespace
