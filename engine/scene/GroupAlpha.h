#pragma once
// One opacity for a whole subtree (multiplied into everything drawn under the node, nested groups
// multiply), and whether the subtree takes taps: `m_blocksRaycasts` off lets taps pass through it,
// `m_interactable` off keeps its buttons from acting (they still block). Owned by its node.

#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

class GroupAlpha : public Component {
 public:
  float m_alpha = 1.f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;

  void SetAlpha(float alpha) { m_alpha = alpha; }
  Tween TweenAlpha(float to, float seconds);
};
