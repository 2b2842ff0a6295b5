#pragma once
// Vibration pulses for the game, when the player allows vibration (GameData's IsHapticOn): a weak
// 50 ms pulse (a pour) or a strong 200 ms one, the platform's plain timed vibration. The vibrator is
// the engine's Haptics, reached each time, so a test's recording one is used as soon as it is set.
// Static; loop thread only.

class HapticManager {
 public:
  static void VibrateWeek();
  static void VibrateStrong();

  HapticManager() = delete;
};
