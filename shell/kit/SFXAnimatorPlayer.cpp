/*
 * Forwards an animation's sound request to the shared SFXManager without delay.
 */
#include "shell/kit/SFXAnimatorPlayer.h"

#include "shell/kit/SFXManager.h"

void SFXAnimatorPlayer::PlaySound(const std::string& filename) { SFXManager::Instance().PlayEffect(filename, 0.f); }
