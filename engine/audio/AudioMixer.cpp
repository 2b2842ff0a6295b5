/*
 * Mixes a fixed pool of voices into 16-bit output, with one mutex guarding the voices for both the
 * loop and the audio side. The control calls only set targets, buffers and flags; MixInto carries
 * them out frame by frame, advancing positions, gliding gains and freeing finished slots. Callers
 * hold ids, not pointers, so an id whose voice has ended is simply not found.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

AudioMixer::AudioMixer(int rate)
    : m_rate(rate > 0 ? rate : 44100),
      m_rampPerFrame(static_cast<float>(1.0 / (GAIN_RAMP_SECONDS * (rate > 0 ? rate : 44100)))),
      m_voices(MAX_VOICES) {
  // Blocks of up to 8192 frames then need no allocation while mixing.
  m_accumulator.reserve(8192);
}

// The caller must hold m_mutex, which is not recursive. Free slots carry NO_VOICE, so without the
// check below that id would match one.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  if (id == NO_VOICE) return nullptr;
  for (auto& v : m_voices)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

VoiceId AudioMixer::Start(std::shared_ptr<const PcmBuffer> pcm, size_t offset, float gain) {
  if (!pcm || offset >= pcm->Frames()) return NO_VOICE;
  std::lock_guard lock(m_mutex);
  Voice* slot = nullptr;
  for (auto& v : m_voices) {
    if (v.id == NO_VOICE) {
      slot = &v;
      break;
    }
  }
  if (!slot) {
    // Every voice busy: the oldest is the one least missed (ids grow with time).
    slot = &*std::min_element(m_voices.begin(), m_voices.end(), [](const Voice& a, const Voice& b) { return a.id < b.id; });
  }
  const float g = std::clamp(gain, 0.f, 1.f);
  *slot = Voice{};
  // Ids count up and are not reused, so an old handle cannot reach the slot's next sound.
  slot->id = m_nextId++;
  slot->pcm = std::move(pcm);
  slot->pos = offset;
  slot->gain = g;
  slot->target = g;
  return slot->id;
}

void AudioMixer::SetGain(VoiceId id, float gain) {
  std::lock_guard lock(m_mutex);
  // A stopping voice keeps its target of 0; a volume tween could otherwise keep it from fading
  // out.
  if (Voice* v = Find(id); v && !v->stopping) v->target = std::clamp(gain, 0.f, 1.f);
}

bool AudioMixer::Switch(VoiceId id, std::shared_ptr<const PcmBuffer> pcm, double ratio) {
  if (!pcm || !(ratio > 0.0)) return false;
  std::lock_guard lock(m_mutex);
  Voice* v = Find(id);
  if (!v || v->stopping) return false;
  // Going one octave up gives a ratio of 0.5, so frame 1000 continues at frame 500 of the shorter
  // buffer.
  const auto newPos = static_cast<size_t>(std::llround(static_cast<double>(v->pos) * ratio));
  // The outgoing buffer fades from where it is now; a switch during a crossfade drops the older one.
  v->previous = std::move(v->pcm);
  v->previousPos = v->pos;
  v->fadeLeft = CROSSFADE_FRAMES;
  v->pcm = std::move(pcm);
  v->pos = newPos;
  return true;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(m_mutex);
  if (Voice* v = Find(id)) {
    // The slot stays taken until MixInto has brought the gain down to 0 or the buffer ends.
    v->stopping = true;
    v->target = 0.f;
  }
}

void AudioMixer::StopAll() {
  std::lock_guard lock(m_mutex);
  for (auto& v : m_voices) {
    if (v.id == NO_VOICE) continue;
    v.stopping = true;
    v.target = 0.f;
  }
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(m_mutex);
  const Voice* v = Find(id);
  return v && !v->stopping;
}

std::optional<size_t> AudioMixer::Position(VoiceId id) const {
  std::lock_guard lock(m_mutex);
  const Voice* v = Find(id);
  if (!v) return std::nullopt;
  return v->pos;
}

int AudioMixer::ActiveVoices() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.id != NO_VOICE; }));
}

void AudioMixer::MixInto(int16_t* out, int frames, int channels) {
  if (frames <= 0 || channels <= 0) return;
  std::lock_guard lock(m_mutex);
  m_accumulator.assign(static_cast<size_t>(frames), 0.f);
  float* acc = m_accumulator.data();
  for (auto& v : m_voices) {
    if (v.id == NO_VOICE) continue;
    const int16_t* cur = v.pcm->samples.data();
    const size_t curSize = v.pcm->Frames();
    for (int f = 0; f < frames; ++f) {
      float s = v.pos < curSize ? cur[v.pos] : 0.f;
      ++v.pos;
      if (v.fadeLeft > 0) {
        // Falls from 96/96 on the first frame to 1/96 on the last, so the switch begins entirely
        // on the old buffer.
        const float w = static_cast<float>(v.fadeLeft) / CROSSFADE_FRAMES;  // weight of the old buffer
        const float old = v.previousPos < v.previous->Frames() ? v.previous->samples[v.previousPos] : 0.f;
        ++v.previousPos;
        s = s * (1.f - w) + old * w;
        if (--v.fadeLeft == 0) v.previous.reset();
      }
      if (v.gain != v.target) {
        // The min and max stop the glide exactly on the target, which the comparison above and the
        // stop check below rely on.
        v.gain = v.gain < v.target ? std::min(v.target, v.gain + m_rampPerFrame) : std::max(v.target, v.gain - m_rampPerFrame);
      }
      acc[f] += s * v.gain;
      // A new buffer that has run out waits for the crossfade, so the old one still fades fully.
      const bool ended = v.pos >= curSize && v.fadeLeft == 0;
      if (ended || (v.stopping && v.gain <= 0.f)) {
        v = Voice{};
        // Clearing the voice drops its buffer, so `cur` must not be read again.
        break;
      }
    }
  }
  for (int f = 0; f < frames; ++f) {
    // Voices are summed as floats and clamped only here: 30000 in the output plus 10000 mixed
    // gives 32767 instead of wrapping round.
    const auto mixed = static_cast<long>(std::lround(acc[f]));
    for (int c = 0; c < channels; ++c) {
      int16_t& o = out[static_cast<size_t>(f) * channels + c];
      o = static_cast<int16_t>(std::clamp(static_cast<long>(o) + mixed, -32768L, 32767L));
    }
  }
}
