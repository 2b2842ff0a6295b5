/*
 * Checks that haptic pulses are recorded in call order with a length for each kind, even when no
 * controller can play them, and that the object behind Haptics::Current can be swapped.
 */
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

namespace {

TEST(Haptics, RecordsWeakAndStrongPulsesWithTheirLengths) {
  RecordingHaptics haptics;
  haptics.Weak();
  haptics.Strong();
  haptics.Pulse(HapticPulse::Weak);
  ASSERT_EQ(haptics.Pulses().size(), 3u);
  EXPECT_EQ(haptics.Pulses()[0].pulse, HapticPulse::Weak);
  EXPECT_EQ(haptics.Pulses()[0].durationMs, 50);
  EXPECT_EQ(haptics.Pulses()[1].pulse, HapticPulse::Strong);
  EXPECT_EQ(haptics.Pulses()[1].durationMs, 200);
  EXPECT_FALSE(haptics.Pulses()[0].delivered);
  EXPECT_FALSE(haptics.HasController());
  haptics.ClearPulses();
  EXPECT_TRUE(haptics.Pulses().empty());
}

TEST(Haptics, WithoutAControllerPulsesAreRecordedAndNothingBreaks) {
  ControllerHaptics haptics;  // the test machine has no controller
  haptics.Weak();
  haptics.Strong();
  ASSERT_EQ(haptics.Pulses().size(), 2u);
  EXPECT_EQ(haptics.Pulses()[1].durationMs, Haptics::STRONG_MS);
  if (!haptics.HasController()) {
    EXPECT_FALSE(haptics.Pulses()[0].delivered);
  }
}

TEST(Haptics, CurrentCanBeReplaced) {
  RecordingHaptics recording;
  // The current object is set by address and this one is a local, so the nullptr call below has to
  // run before the test returns. Otherwise later users of Current would reach a destroyed object.
  Haptics::SetCurrent(&recording);
  Haptics::Current().Weak();
  EXPECT_EQ(recording.Pulses().size(), 1u);
  Haptics::SetCurrent(nullptr);
  EXPECT_NE(&Haptics::Current(), &recording);
}

}  // namespace
