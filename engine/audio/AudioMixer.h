#pragma once
// The voice mixer behind every audio source: a fixed pool of voices, each playing one PcmBuffer with
// its own gain, summed into the output stream. Owned by the AudioEngine. The game loop starts, stops
// and adjusts voices; the audio side (SDL's audio thread, or the engine's Advance() when there is no
// device) pulls samples through MixInto(). Every call is safe from either side; none calls back.
//
// Why our own voices rather than the library's channels: a pitch change of a playing sound must
// continue at the exact sample where the old pitch left off, and volume tweens and stops must ramp
// instead of jumping; both need the mixer's own view of the play position.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"

using VoiceId = uint64_t;
constexpr VoiceId NO_VOICE = 0;

class AudioMixer {
 public:
  static constexpr int MAX_VOICES = 32;
  static constexpr double GAIN_RAMP_SECONDS = 0.005;  // a gain change or a stop glides over this long
  static constexpr int CROSSFADE_FRAMES = 96;         // seam of a pitch switch (about 2 ms)

  explicit AudioMixer(int rate);

  int Rate() const { return m_rate; }

  // Starts `pcm` at frame `offset` with `gain` (0 … 1, applied at once). With every voice busy the
  // oldest one gives way. NO_VOICE for an empty buffer or an offset past its end.
  VoiceId Start(std::shared_ptr<const PcmBuffer> pcm, size_t offset, float gain);
  // Glides the voice's gain to `gain`. Cheap; meant to be called every frame by tweens.
  void SetGain(VoiceId id, float gain);
  // Continues a playing voice in `pcm` from the same point of the sound: `ratio` is how many frames
  // of `pcm` one frame of the current buffer spans (old pitch / new pitch). The two are crossfaded
  // over CROSSFADE_FRAMES so no seam can be heard. False when the voice is not playing.
  bool Switch(VoiceId id, std::shared_ptr<const PcmBuffer> pcm, double ratio);
  // Ends the voice: it fades out over GAIN_RAMP_SECONDS and is no longer playing from now on.
  void Stop(VoiceId id);
  void StopAll();

  bool IsPlaying(VoiceId id) const;
  std::optional<size_t> Position(VoiceId id) const;  // frame within its current buffer
  int ActiveVoices() const;                          // including voices still fading out

  // Adds `frames` frames of every voice into `out` (interleaved, `channels` per frame), clamping to the
  // 16-bit range, and moves the voices on. Whatever is already in `out` stays mixed in.
  void MixInto(int16_t* out, int frames, int channels);

 private:
  struct Voice {
    VoiceId id = NO_VOICE;  // NO_VOICE: the slot is free
    std::shared_ptr<const PcmBuffer> pcm;
    size_t pos = 0;
    float gain = 0.f;
    float target = 0.f;
    bool stopping = false;
    std::shared_ptr<const PcmBuffer> previous;  // the buffer being faded out after a Switch
    size_t previousPos = 0;
    int fadeLeft = 0;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;

  const int m_rate;
  const float m_rampPerFrame;
  mutable std::mutex m_mutex;
  std::vector<Voice> m_voices;
  std::vector<float> m_accumulator;
  VoiceId m_nextId = 1;
};
