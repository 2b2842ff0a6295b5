/*
 * Plays one main voice and any number of one-shots on an engine that may go away first. Volume and
 * pitch changes follow the main voice while it sounds; one-shots keep the values they started
 * with. The engine is looked up again in each operation that needs it, and without one the source
 * does nothing audible.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

AudioSource::AudioSource(std::string name, AudioEngine* engine)
    : m_name(std::move(name)), m_engine(engine ? engine : &AudioEngine::Current()) {}

AudioSource::~AudioSource() { Stop(); }

AudioEngine* AudioSource::Engine() const { return m_engine.Get(); }

void AudioSource::SetVolume(float volume) {
  // NaN would pass through clamp, so it is turned into silence first.
  volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
  if (volume == m_volume) return;
  m_volume = volume;
  if (m_voice == NO_VOICE) return;
  if (AudioEngine* engine = Engine()) engine->Mixer().SetGain(m_voice, volume);
}

void AudioSource::SetPitch(float pitch) {
  pitch = std::isnan(pitch) ? 1.f : std::clamp(pitch, MIN_PITCH, MAX_PITCH);
  m_pitch = pitch;
  if (m_voice == NO_VOICE || !m_voiceClip) return;
  const int step = PitchStep(pitch);
  // Pitch 1.02 rounds to step 0 and 1.05 to step 1, so only the second switches a voice started at
  // 1.
  if (step == m_voiceStep) return;  // within the same semitone: nothing to switch
  AudioEngine* engine = Engine();
  if (!engine) return;
  auto buffer = m_voiceClip->Rendered(step);
  // Uses the pitches of the steps, not the requested ones, because the buffers were rendered at
  // those.
  const double ratio = static_cast<double>(PitchOfStep(m_voiceStep)) / PitchOfStep(step);
  if (engine->Mixer().Switch(m_voice, std::move(buffer), ratio)) {
    m_voiceStep = step;
  } else {
    m_voice = NO_VOICE;  // it had ended
    m_voiceClip = nullptr;
  }
}

void AudioSource::Play() {
  AudioEngine* engine = Engine();
  if (!engine || !m_clip) return;
  // The old sound fades out in its own voice while the new one starts.
  if (m_voice != NO_VOICE) engine->Mixer().Stop(m_voice);
  const int step = PitchStep(m_pitch);
  m_voice = engine->Mixer().Start(m_clip->Rendered(step), 0, m_volume);
  m_voiceClip = m_clip;
  m_voiceStep = step;
  engine->RecordPlay(AudioPlay{m_clip->Name(), m_volume, m_pitch, 0.0, 0, m_name, false});
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  AudioEngine* engine = Engine();
  if (!engine || !clip) return;
  const float volume = std::clamp(m_volume * (std::isnan(volumeScale) ? 0.f : volumeScale), 0.f, 1.f);
  // Drops ended one-shots here, so the list does not grow with every call.
  Prune();
  const VoiceId voice = engine->Mixer().Start(clip->Rendered(PitchStep(m_pitch)), 0, volume);
  if (voice != NO_VOICE) m_oneShots.push_back(voice);
  engine->RecordPlay(AudioPlay{clip->Name(), volume, m_pitch, 0.0, 0, m_name, true});
}

void AudioSource::Stop() {
  AudioEngine* engine = Engine();
  if (engine) {
    if (m_voice != NO_VOICE) engine->Mixer().Stop(m_voice);
    for (VoiceId v : m_oneShots) engine->Mixer().Stop(v);
  }
  // Forgotten even without an engine, as the ids mean nothing elsewhere.
  m_voice = NO_VOICE;
  m_voiceClip = nullptr;
  m_oneShots.clear();
}

void AudioSource::Prune() const {
  AudioEngine* engine = Engine();
  if (!engine) {
    m_oneShots.clear();
    return;
  }
  std::erase_if(m_oneShots, [&](VoiceId v) { return !engine->Mixer().IsPlaying(v); });
}

bool AudioSource::IsPlaying() const {
  AudioEngine* engine = Engine();
  if (!engine) return false;
  // The id remains after a sound ends by itself, so the mixer has to be asked.
  if (m_voice != NO_VOICE && engine->Mixer().IsPlaying(m_voice)) return true;
  Prune();
  return !m_oneShots.empty();
}
