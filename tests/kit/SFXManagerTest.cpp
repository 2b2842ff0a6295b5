/*
 * Drives the sound player on the game loop's clock and reads the results from the fixture's audio
 * recorder, which keeps the clip, time, volume and source of a play. Calls queue plays that come
 * due as the loop advances, while the button sound is recorded at once. The volume is shared by
 * the source and follows the stored setting. Destroying the singletons drops plays that are still
 * waiting.
 */
#include "kit/SFXManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "kit/SFXAnimatorPlayer.h"
#include "shell/ShellFixture.h"

namespace {

constexpr double FRAME = 0.01;  // seconds; the plays below fall on whole frames

class SFXManagerTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A fixed step makes due times repeatable: at 0.01 s a delay of 0.5 s is 50 frames, whatever
    // the machine's speed.
    Loop().SetFixedFrameTime(FRAME);
  }
};

TEST_F(SFXManagerTest, EveryPackagedEffectIsThereByName) {
  SFXManager& sfx = SFXManager::Instance();
  for (const char* name : {"Button", "Sort", "CupAdd", "StageWin", "Gold", "Purchase", "NotEnough"})
    EXPECT_TRUE(sfx.audioClips.count(name)) << name;
}

TEST_F(SFXManagerTest, PlaysComeOnTheGameClock) {
  struct Case {
    const char* what;
    std::function<void(SFXManager&)> call;
    std::vector<double> at;  // seconds after the call
  };
  // In the loop cases the first play comes after the last argument alone, and later ones follow at
  // the sum of both times: 0.2, then 0.2 + 0.7 = 0.9, then 1.6.
  const std::vector<Case> cases = {
      {"delay 0: the next frame", [](SFXManager& s) { s.PlayEffect("Sort", 0.f); }, {FRAME}},
      {"delay 0.5", [](SFXManager& s) { s.PlayEffect("Sort", 0.5f); }, {0.5}},
      {"three loops", [](SFXManager& s) { s.PlayEffectLoops("Sort", 3, 0.5f, 0.2f); }, {0.2, 0.9, 1.6}},
      {"one loop", [](SFXManager& s) { s.PlayEffectLoops("Sort", 1, 0.5f, 0.2f); }, {0.2}},
      {"no loops still plays once", [](SFXManager& s) { s.PlayEffectLoops("Sort", 0, 0.5f, 0.2f); }, {0.2}},
      {"button at once", [](SFXManager& s) { s.PlayButtonEffect(); }, {0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_audio.ClearPlays();
    // The clock runs on from case to case, so times are measured from here.
    const double start = m_audio.Time();
    c.call(SFXManager::Instance());
    // Runs well past the last expected play: a wrong fourth loop would fall at 2.3 s and still be
    // caught.
    Loop().Advance(3.0);
    std::vector<double> times;
    for (const AudioPlay& p : m_audio.Plays()) times.push_back(p.time - start);
    // Must stop the test on a mismatch, because the next loop indexes both lists by the same i.
    ASSERT_EQ(times.size(), c.at.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.at[i], 1e-6) << "play " << i;
  }
}

TEST_F(SFXManagerTest, TheSoundVolumeSettingIsTheSharedSourcesVolume) {
  GameData::Instance().SoundFxVolumn(30);  // stored before the sound player exists
  SFXManager& sfx = SFXManager::Instance();
  EXPECT_FLOAT_EQ(sfx.audioSource.Volume(), 0.3f);
  sfx.PlayButtonEffect();
  GameData::Instance().SoundFxVolumn(0);
  sfx.PlayButtonEffect();
  sfx.PlayEffect("Gold", 0.f);
  // Gold is due on the next frame. Stepping before the volume goes back up makes it play at 0 and
  // puts it third in the list.
  Loop().StepFrames(1);
  GameData::Instance().SoundFxVolumn(100);
  sfx.PlayButtonEffect();
  const std::vector<AudioPlay>& plays = m_audio.Plays();
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
  EXPECT_EQ(plays[1].volume, 0.f);  // played, silently
  EXPECT_EQ(plays[2].clip, "Gold");
  EXPECT_EQ(plays[2].volume, 0.f);
  EXPECT_FLOAT_EQ(plays[3].volume, 1.f);
  for (const AudioPlay& p : plays) EXPECT_EQ(p.source, "SFXManager");
}

TEST_F(SFXManagerTest, ANameWithoutAClipPlaysNothingAndEndsOnlyItsOwnPlays) {
  LogCapture log;
  SFXManager& sfx = SFXManager::Instance();
  sfx.PlayEffectLoops("Splosh", 3, 0.1f, 0.1f);
  sfx.PlayEffect("Splosh", 0.f);
  sfx.PlayEffectLoops("Sort", 2, 0.1f, 0.1f);
  Loop().Advance(1.0);
  // Two calls used the missing name, one of them with three loops, yet a single log line is
  // expected.
  EXPECT_EQ(m_audio.CountPlays("Splosh"), 0);
  EXPECT_EQ(m_audio.CountPlays("Sort"), 2);
  EXPECT_EQ(log.Count("no sound clip named 'Splosh'"), 1);
}

TEST_F(SFXManagerTest, PendingPlaysEndWithTheService) {
  SFXManager::Instance().PlayEffect("Sort", 0.5f);
  // The play is still 0.5 s away here; the loop then runs past that moment to show that nothing
  // fires.
  TWSingletonRegistry::DestroyAll();
  Loop().Advance(1.0);
  EXPECT_EQ(m_audio.CountPlays("Sort"), 0);
  GameData::Instance().SoundFxVolumn(50);  // the listener went with the service
}

TEST_F(SFXManagerTest, AnAnimationPlaysAnyClipByNameOnTheNextFrame) {
  Node* plug = Loop().SceneRoot().CreateChild("Plug");
  auto* player = plug->AddComponent<SFXAnimatorPlayer>();
  player->PlaySound("Pour2");
  EXPECT_EQ(m_audio.CountPlays("Pour2"), 0);
  Loop().StepFrames(1);
  EXPECT_EQ(m_audio.CountPlays("Pour2"), 1);
}

}  // namespace
