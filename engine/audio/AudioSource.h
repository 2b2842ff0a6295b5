#pragma once
// A place sounds come from: one clip played with Play() (the pour sound of a cup), plus any number of
// overlapping one-shots (the shared effect source). Volume and pitch are plain fields with setters
// cheap enough for a tween to call every frame.
//
// A playing clip follows SetVolume() and SetPitch() at once: a pitch change continues the sound from
// the point it had reached, in the new pitch, with a 2 ms crossfade; pitches move in semitone steps,
// so a tween from 1 to 2 switches twelve times. One-shots keep the volume and pitch they started
// with. Owned by whoever plays through it; destroying it stops its sounds. Loop thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

class AudioSource {
 public:
  // Plays on `engine`, or on AudioEngine::Current() when none is given.
  explicit AudioSource(std::string name = {}, AudioEngine* engine = nullptr);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const std::string& Name() const { return m_name; }

  // The clip of Play(); nullptr for none. A change applies from the next Play().
  void SetClip(const AudioClip* clip) { m_clip = clip; }
  const AudioClip* Clip() const { return m_clip; }

  float Volume() const { return m_volume; }  // 0 … 1
  void SetVolume(float volume);              // clamped to 0 … 1
  float Pitch() const { return m_pitch; }    // 1 normal, 2 one octave up (and twice as fast)
  void SetPitch(float pitch);                // clamped to MIN_PITCH … MAX_PITCH

  // Starts the clip from its beginning (restarting it when it already plays). No clip: nothing.
  void Play();
  // Plays `clip` once on top of whatever plays, at Volume() × volumeScale. nullptr: nothing.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.f);
  // Stops the clip and every one-shot (each fades out over a few milliseconds).
  void Stop();
  bool IsPlaying() const;  // the clip or any one-shot

 private:
  AudioEngine* Engine() const;  // nullptr once the engine is gone
  void Prune() const;

  std::string m_name;
  Weak<AudioEngine> m_engine;
  const AudioClip* m_clip = nullptr;
  float m_volume = 1.f;
  float m_pitch = 1.f;
  VoiceId m_voice = NO_VOICE;
  const AudioClip* m_voiceClip = nullptr;  // what m_voice plays
  int m_voiceStep = 0;                     // and at which pitch step
  mutable std::vector<VoiceId> m_oneShots;
};
