/*
 * Creates the node's audio source on first use and tweens its volume and pitch through callbacks
 * that hold a plain pointer to that source.
 */
#include "engine/audio/SoundSource.h"

#include "engine/scene/Node.h"

AudioSource& SoundSource::Source() {
  if (!m_source) m_source = std::make_unique<AudioSource>(GetNode() ? GetNode()->Name() : std::string());
  return *m_source;
}

Tween SoundSource::TweenVolume(float to, float seconds) {
  AudioSource* s = &Source();
  return Tween::Float([s] { return s->Volume(); }, [s](float v) { s->SetVolume(v); }, to, seconds)
      .SetTarget(GetNode());
}

Tween SoundSource::TweenPitch(float to, float seconds) {
  AudioSource* s = &Source();
  return Tween::Float([s] { return s->Pitch(); }, [s](float v) { s->SetPitch(v); }, to, seconds).SetTarget(GetNode());
}

void SoundSource::OnDestroy() {
  // A source nobody asked for is not created just to be stopped.
  if (m_source) m_source->Stop();
}
