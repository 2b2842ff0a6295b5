/*
 * Both pulses ask GameData on each call, so a changed setting applies at once.
 */
#include "kit/HapticManager.h"

#include "data/GameData.h"
#include "engine/services/Haptics.h"

void HapticManager::VibrateWeek() {
  if (GameData::Instance().IsHapticOn()) Haptics::Current().Weak();
}

void HapticManager::VibrateStrong() {
  if (GameData::Instance().IsHapticOn()) Haptics::Current().Strong();
}
