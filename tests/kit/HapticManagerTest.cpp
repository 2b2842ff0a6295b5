/*
 * Checks that the vibration calls produce pulses of a fixed strength and length, and that the
 * setting in GameData decides this at each call.
 */
#include "kit/HapticManager.h"

#include <gtest/gtest.h>

#include "data/GameData.h"
#include "shell/ShellFixture.h"

namespace {

class HapticManagerTest : public ShellFixture {};

TEST_F(HapticManagerTest, PulsesOnlyWhileVibrationIsOn) {
  HapticManager::VibrateWeek();  // on by default
  HapticManager::VibrateStrong();
  ASSERT_EQ(m_haptics.Pulses().size(), 2u);
  EXPECT_EQ(m_haptics.Pulses()[0].pulse, HapticPulse::Weak);
  EXPECT_EQ(m_haptics.Pulses()[0].durationMs, 50);
  EXPECT_EQ(m_haptics.Pulses()[1].pulse, HapticPulse::Strong);
  EXPECT_EQ(m_haptics.Pulses()[1].durationMs, 200);

  GameData::Instance().IsHapticOn(false);
  HapticManager::VibrateWeek();
  HapticManager::VibrateStrong();
  // Calls made while the setting is off are dropped, not queued: the next one after switching it
  // on makes three.
  EXPECT_EQ(m_haptics.Pulses().size(), 2u);

  GameData::Instance().IsHapticOn(true);
  HapticManager::VibrateWeek();
  EXPECT_EQ(m_haptics.Pulses().size(), 3u);
}

}  // namespace
