#pragma once
// The sound effects of the app: every clip of the packaged sounds folder by name, played one-shot
// on one shared source at the player's sound volume (GameData's SoundFxVolumn, followed through its
// volume listener). Plays are timed routines of the game loop, so a delay is game time and a delay
// of 0 plays on the next frame. Created on first use (TWSingleton), lives until the app quits; its
// pending plays end with it or with the loop they were started on. Loop thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "data/TWSingleton.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Signal.h"
#include "engine/scene/Routine.h"

class SFXManager : public TWSingleton<SFXManager> {
 public:
  static constexpr const char* SOUNDS_FOLDER = "sounds";

  // The shared source of every effect; its volume is the player's volume × 0.01.
  AudioSource audioSource{"SFXManager"};
  // Every clip of the sounds folder, by file name without extension (owned by the audio engine).
  std::map<std::string, const AudioClip*, std::less<>> audioClips;

  // Plays `name` once after `delay` game seconds (0: on the next frame). A name without a clip
  // plays nothing.
  void PlayEffect(std::string name, float delay);
  // `loops` plays in all (one for loops ≤ 1): each after waiting `delay`, with `interval` between
  // one play and the next wait, so plays are interval + delay apart.
  void PlayEffectLoops(std::string name, int loops, float interval, float delay);
  // "Button", at once.
  void PlayButtonEffect();
  // 0 … 100 → the shared source's volume 0 … 1; applies to effects played from now on.
  void SetVolumn(int value);

 protected:
  void OnCreated() override;

 private:
  friend class TWSingleton<SFXManager>;
  SFXManager() = default;

  Connection m_volumeFollow;  // GameData's volume changes

  // Plays at once; false when there is no such clip (logged once per name).
  bool Play(std::string_view name);
  RoutineHandle StartTimed(Routine routine);
  Routine EffectAfter(std::string name, float delay);
  Routine EffectLoops(std::string name, int loops, float interval, float delay);

  std::map<std::string, bool, std::less<>> m_reportedMissing;
  RoutineOwner m_routines;  // last: its routines stop before the rest of the service goes
};
