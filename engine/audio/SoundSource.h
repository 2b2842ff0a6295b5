#pragma once
// An AudioSource attached to a node (a cup's pour sound): named after the node, stopped when the node
// is destroyed, and tweened through its node, so the volume and pitch tweens carry the node's name
// like every other tween of it. Owned by its node.

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

class SoundSource : public Component {
 public:
  AudioSource& Source();

  Tween TweenVolume(float to, float seconds);
  Tween TweenPitch(float to, float seconds);

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<AudioSource> m_source;
};
