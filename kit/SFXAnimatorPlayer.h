#pragma once
// Lets an animation play a sound effect by name (a state of an Animator calls PlaySound from one of
// its timed steps: the plug's pop at 0.2 s). Owned by its node.

#include <string>

#include "engine/scene/Component.h"

class SFXAnimatorPlayer : public Component {
 public:
  // Any clip of the sounds folder, on the next frame.
  void PlaySound(const std::string& filename);
};
