#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

int PitchStep(float pitch) {
  if (!(pitch > 0.f)) pitch = MIN_PITCH;  // also NaN
  pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
  return static_cast<int>(std::lround(std::log2(pitch) * PITCH_STEPS_PER_OCTAVE));
}

float PitchOfStep(int step) { return std::exp2(static_cast<float>(step) / PITCH_STEPS_PER_OCTAVE); }

namespace {

constexpr int SINC_ZEROS = 8;      // zero crossings of the kernel on each side
constexpr int KERNEL_PHASES = 256;  // fractional positions the kernel is tabulated for

// Blackman-windowed sinc with `cutoff` a fraction of the input's Nyquist, `halfWidth` in input frames.
double Kernel(double x, double cutoff, double halfWidth) {
  x = std::abs(x);
  if (x >= halfWidth) return 0.0;
  const double arg = std::numbers::pi * cutoff * x;
  const double sinc = x == 0.0 ? 1.0 : std::sin(arg) / arg;
  const double u = x / halfWidth;
  const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
  return cutoff * sinc * window;
}

}  // namespace

std::vector<float> Resample(std::span<const float> input, double step) {
  std::vector<float> out;
  if (input.empty() || !(step > 0.0)) return out;
  const size_t outCount = static_cast<size_t>(std::floor(static_cast<double>(input.size() - 1) / step)) + 1;
  out.resize(outCount);
  if (step == 1.0) {
    std::copy(input.begin(), input.end(), out.begin());
    return out;
  }
  // Keep 5 % of headroom below the new Nyquist so the transition band does not fold back.
  const double cutoff = std::min(1.0, 1.0 / step) * 0.95;
  const int half = static_cast<int>(std::ceil(SINC_ZEROS / cutoff));  // taps on each side
  const int taps = 2 * half;
  // Polyphase bank: for each fractional position, the weights of the taps around it, side by side,
  // so each output frame is one contiguous dot product.
  std::vector<float> bank(static_cast<size_t>(KERNEL_PHASES + 1) * taps);
  for (int ph = 0; ph <= KERNEL_PHASES; ++ph) {
    const double frac = static_cast<double>(ph) / KERNEL_PHASES;
    for (int j = 0; j < taps; ++j) {
      bank[static_cast<size_t>(ph) * taps + j] = static_cast<float>(Kernel(frac + (half - 1) - j, cutoff, half));
    }
  }
  // Silence around the input lets every output frame read a full window.
  std::vector<float> padded(input.size() + 2 * static_cast<size_t>(taps), 0.f);
  std::copy(input.begin(), input.end(), padded.begin() + taps);
  for (size_t i = 0; i < outCount; ++i) {
    const double t = static_cast<double>(i) * step;
    const auto centre = static_cast<size_t>(t);
    const auto phase = static_cast<size_t>(std::lround((t - static_cast<double>(centre)) * KERNEL_PHASES));
    const float* w = bank.data() + phase * taps;
    const float* x = padded.data() + taps + centre - (half - 1);
    // Four running sums let the compiler keep several multiplies in flight.
    float a0 = 0.f, a1 = 0.f, a2 = 0.f, a3 = 0.f;
    int j = 0;
    for (; j + 4 <= taps; j += 4) {
      a0 += w[j] * x[j];
      a1 += w[j + 1] * x[j + 1];
      a2 += w[j + 2] * x[j + 2];
      a3 += w[j + 3] * x[j + 3];
    }
    for (; j < taps; ++j) a0 += w[j] * x[j];
    out[i] = (a0 + a1) + (a2 + a3);
  }
  return out;
}

namespace {

uint32_t ReadU32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // WAV is little-endian, like every platform we build for
}

uint16_t ReadU16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

constexpr uint16_t WAVE_PCM = 1;
constexpr uint16_t WAVE_FLOAT = 3;
constexpr uint16_t WAVE_EXTENSIBLE = 0xFFFE;

}  // namespace

std::optional<DecodedSound> DecodeWav(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  std::string_view data;
  bool haveFormat = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(pos, 4);
    const uint32_t size = ReadU32(bytes.data() + pos + 4);
    const size_t body = pos + 8;
    const size_t available = std::min<size_t>(size, bytes.size() - body);
    if (id == "fmt " && available >= 16) {
      format = ReadU16(bytes.data() + body);
      channels = ReadU16(bytes.data() + body + 2);
      rate = ReadU32(bytes.data() + body + 4);
      bits = ReadU16(bytes.data() + body + 14);
      if (format == WAVE_EXTENSIBLE && available >= 26) format = ReadU16(bytes.data() + body + 24);
      haveFormat = true;
    } else if (id == "data") {
      data = bytes.substr(body, available);  // a cut-off file keeps what it has
      haveData = true;
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData || channels == 0 || rate == 0 || rate > 384000) return std::nullopt;
  const bool pcm = format == WAVE_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool fl = format == WAVE_FLOAT && bits == 32;
  if (!pcm && !fl) return std::nullopt;

  const size_t bytesPerSample = bits / 8;
  const size_t frameBytes = bytesPerSample * channels;
  const size_t frames = data.size() / frameBytes;
  DecodedSound sound;
  sound.rate = static_cast<int>(rate);
  sound.samples.resize(frames);
  const char* p = data.data();
  for (size_t f = 0; f < frames; ++f) {
    double sum = 0.0;
    for (uint16_t c = 0; c < channels; ++c, p += bytesPerSample) {
      double v = 0.0;
      if (fl) {
        float x;
        std::memcpy(&x, p, 4);
        v = std::isfinite(x) ? x : 0.0;
      } else if (bits == 8) {
        v = (static_cast<uint8_t>(*p) - 128) / 128.0;
      } else if (bits == 16) {
        v = static_cast<int16_t>(ReadU16(p)) / 32768.0;
      } else if (bits == 24) {
        const int32_t x = static_cast<int32_t>((static_cast<uint8_t>(p[0]) << 8) | (static_cast<uint8_t>(p[1]) << 16) |
                                               (static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 24));
        v = (x >> 8) / 8388608.0;
      } else {
        v = static_cast<int32_t>(ReadU32(p)) / 2147483648.0;
      }
      sum += v;
    }
    sound.samples[f] = static_cast<float>(std::clamp(sum / channels, -1.0, 1.0));
  }
  return sound;
}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, int outputRate)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_rate(sampleRate > 0 ? sampleRate : outputRate),
      m_outputRate(outputRate) {}

double AudioClip::Length() const { return m_rate > 0 ? static_cast<double>(m_samples.size()) / m_rate : 0.0; }

std::shared_ptr<const PcmBuffer> AudioClip::Rendered(int pitchStep) const {
  if (auto it = m_rendered.find(pitchStep); it != m_rendered.end()) return it->second;
  // One resampling does both jobs: the file's rate to the mixer's rate, and the pitch.
  const double step = static_cast<double>(m_rate) / m_outputRate * PitchOfStep(pitchStep);
  const std::vector<float> resampled = Resample(m_samples, step);
  auto buffer = std::make_shared<PcmBuffer>();
  buffer->rate = m_outputRate;
  buffer->samples.resize(resampled.size());
  for (size_t i = 0; i < resampled.size(); ++i) {
    const float v = std::clamp(resampled[i], -1.f, 1.f) * 32767.f;
    buffer->samples[i] = static_cast<int16_t>(v + (v >= 0.f ? 0.5f : -0.5f));
  }
  m_rendered.emplace(pitchStep, buffer);
  return buffer;
}
