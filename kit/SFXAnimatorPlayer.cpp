/*
 * Forwards an animation's sound request to the shared SFXManager without delay.
 */
#include "kit/SFXAnimatorPlayer.h"

#include "kit/SFXManager.h"

void SFXAnimatorPlayer::PlaySound(const std::string& filename) { SFXManager::Instance().PlayEffect(filename, 0.f); }
