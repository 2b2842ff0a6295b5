#pragma once
// A sound clip: its decoded samples, and the versions of it ready for the mixer at each pitch.
// Clips are owned by the AudioEngine, live as long as it does and never change after loading; the
// pitched versions are made on first use and kept, so a pitch tween pays for each step once.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Mono 16-bit samples at the mixer's rate: what a voice plays.
struct PcmBuffer {
  std::vector<int16_t> samples;
  int rate = 44100;  // frames per second

  size_t Frames() const { return samples.size(); }
  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Pitches are played in steps of a semitone: a tween that sweeps the pitch then switches the
// sound only twelve times per octave, and each step is rendered once.
constexpr int PITCH_STEPS_PER_OCTAVE = 12;
constexpr float MIN_PITCH = 0.125f;  // three octaves down
constexpr float MAX_PITCH = 4.f;     // two octaves up

int PitchStep(float pitch);        // nearest step of a pitch (clamped to MIN_PITCH … MAX_PITCH)
float PitchOfStep(int step);       // the exact pitch of a step: 2^(step / 12)

// Windowed-sinc resampling: `step` input frames per output frame (2 plays twice as fast, 0.5 at half
// speed). Above 1 the band is narrowed first, so raised pitches do not alias. Output length is
// about input / step.
std::vector<float> Resample(std::span<const float> input, double step);

// A WAV file's contents as mono float samples (channels averaged). Reads 8, 16, 24 and 32-bit PCM
// and 32-bit float, plain or extensible headers; nothing for anything else.
struct DecodedSound {
  std::vector<float> samples;
  int rate = 0;
};
std::optional<DecodedSound> DecodeWav(std::string_view bytes);

class AudioClip {
 public:
  // `samples` mono in -1 … 1 at `sampleRate`; `outputRate` is the mixer's rate.
  AudioClip(std::string name, std::vector<float> samples, int sampleRate, int outputRate);

  const std::string& Name() const { return m_name; }
  int SampleRate() const { return m_rate; }
  size_t SampleCount() const { return m_samples.size(); }
  const std::vector<float>& Samples() const { return m_samples; }
  double Length() const;  // seconds at pitch 1

  // The clip at the pitch of `pitchStep`, at the mixer's rate; made once, then shared.
  std::shared_ptr<const PcmBuffer> Rendered(int pitchStep) const;

 private:
  std::string m_name;
  std::vector<float> m_samples;
  int m_rate;
  int m_outputRate;
  mutable std::map<int, std::shared_ptr<const PcmBuffer>> m_rendered;
};
