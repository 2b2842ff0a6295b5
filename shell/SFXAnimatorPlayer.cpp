/*
 * Forwards a sound's file name to the shared SFXManager.
 */
#include "shell/SFXAnimatorPlayer.h"

#include "shell/SFXManager.h"

void SFXAnimatorPlayer::PlaySound(const std::string& filename) { SFXManager::Instance().PlayEffect(filename, 0.f); }
