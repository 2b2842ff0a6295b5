/*
 * The tweens read and write the widget's fields through lambdas that capture this; targeting the
 * node ends them with it, so they do not outlive the widget.
 */
#include "engine/scene/Graphic.h"

#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"

bool Graphic::HitTestLocal(Vector2 localPoint) const { return GetNode() && GetNode()->LocalRect().Contains(localPoint); }

Tween Graphic::TweenColor(Color to, float seconds) {
  return Tween::Colour([this] { return m_color; }, [this](Color c) { m_color = c; }, to, seconds).SetTarget(GetNode());
}

Tween Graphic::TweenAlpha(float to, float seconds) {
  return Tween::Float([this] { return m_color.a; }, [this](float a) { m_color.a = a; }, to, seconds)
      .SetTarget(GetNode());
}

Tween GroupAlpha::TweenAlpha(float to, float seconds) {
  m_fade = Tween::Float([this] { return m_alpha; }, [this](float a) { m_alpha = a; }, to, seconds).SetTarget(GetNode());
  m_fadingIn = to > 0.f;
  return m_fade;
}

// m_fadingIn stays set after the fade has ended, so the tween must be checked too.
bool GroupAlpha::FadingIn() const { return m_fadingIn && m_fade.IsActive(); }
