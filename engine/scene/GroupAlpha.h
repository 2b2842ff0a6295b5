#pragma once
// One opacity for a whole subtree (multiplied into everything drawn under the node, nested groups
// multiply), and whether the subtree takes taps: `m_blocksRaycasts` off lets taps pass through it,
// `m_interactable` off keeps its buttons from acting (they still block), and a group faded out to
// nothing takes none (what the eye cannot see), unless it is fading in: a view that has just opened
// takes its taps from its first frame. Owned by its node.

#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

class GroupAlpha : public Component {
 public:
  float m_alpha = 1.f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;

  void SetAlpha(float alpha) { m_alpha = alpha; }
  Tween TweenAlpha(float to, float seconds);
  // The last TweenAlpha, towards a visible opacity, is running.
  bool FadingIn() const;

 private:
  Tween m_fade;
  bool m_fadingIn = false;
};
