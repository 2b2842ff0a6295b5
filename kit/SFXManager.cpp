/*
 * Loads the sound clips, then plays them by name through one shared source. Timed requests become
 * routines that wait and end in Play, while the button sound calls Play directly. The volume is
 * read once at creation and then follows GameData's signal.
 */
#include "kit/SFXManager.h"

#include <spdlog/spdlog.h>

#include "data/GameData.h"
#include "engine/audio/Audio.h"
#include "engine/scene/GameLoop.h"

void SFXManager::OnCreated() {
  SetVolumn(GameData::Instance().SoundFxVolumn());
  AudioEngine& engine = AudioEngine::Current();
  engine.LoadClips(SOUNDS_FOLDER);
  for (const AudioClip* clip : engine.Clips()) audioClips.emplace(clip->Name(), clip);
  m_volumeFollow = GameData::Instance().soundVolumeChanged.Connect([this](int volume) { SetVolumn(volume); });
}

void SFXManager::SetVolumn(int value) { audioSource.SetVolume(static_cast<float>(value) * 0.01f); }

bool SFXManager::Play(std::string_view name) {
  const auto it = audioClips.find(name);
  if (it == audioClips.end()) {
    // emplace reports true only for the first insertion of a name, so repeated misses stay out of
    // the log.
    if (m_reportedMissing.emplace(std::string(name), true).second)
      spdlog::error("SFXManager: no sound clip named '{}'", name);
    return false;
  }
  audioSource.PlayOneShot(it->second);
  return true;
}

void SFXManager::PlayButtonEffect() { Play("Button"); }

RoutineHandle SFXManager::StartTimed(Routine routine) {
  if (!GameLoop::CurrentOrNull()) {
    spdlog::error("SFXManager: a timed sound without a game loop is not played");
    return {};
  }
  return m_routines.Start(std::move(routine));
}

void SFXManager::PlayEffect(std::string name, float delay) { StartTimed(EffectAfter(std::move(name), delay)); }

void SFXManager::PlayEffectLoops(std::string name, int loops, float interval, float delay) {
  StartTimed(EffectLoops(std::move(name), loops, interval, delay));
}

Routine SFXManager::EffectAfter(std::string name, float delay) {
  co_await WaitSeconds(delay);
  Play(name);
}

// Example: 3 loops, interval 1, delay 0.5 play at about 0.5, 2.0 and 3.5 s. A missing clip ends
// the routine at the first try.
Routine SFXManager::EffectLoops(std::string name, int loops, float interval, float delay) {
  for (;;) {
    co_await WaitSeconds(delay);
    if (!Play(name) || loops < 2) co_return;
    co_await WaitSeconds(interval);
    --loops;
  }
}
