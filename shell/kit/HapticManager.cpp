/*
 * Reads the player's vibration setting at each call, so a change counts from the next pulse.
 */
#include "shell/kit/HapticManager.h"

#include "data/GameData.h"
#include "engine/Haptics.h"

void HapticManager::VibrateWeek() {
  if (GameData::Instance().IsHapticOn()) Haptics::Current().Weak();
}

void HapticManager::VibrateStrong() {
  if (GameData::Instance().IsHapticOn()) Haptics::Current().Strong();
}
