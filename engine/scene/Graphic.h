#pragma once
// The base of the widgets that draw into their node's rectangle (Image, Text, MeshWidget,
// ParticleEffect). Owned by its node. The colour tints the picture; a Button in front of it sets the
// state tint (pressed, disabled) separately so that tweens of m_color and the button never fight.

#include "engine/base/Affine.h"
#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

class Renderer;

// What a widget draws with: the renderer (engine/draw/), and where and how opaque its node is.
struct DrawContext {
  Renderer& renderer;
  Affine2 world;      // the node's local → canvas transform
  float alpha = 1.f;  // product of the GroupAlpha values above (and on) the node
};

class Graphic : public Component {
 public:
  Color m_color = Color::White();
  // Takes taps (hit-testing stops here) when set and the colour is not fully transparent; an
  // invisible tap catcher (the empty part of a scroll list) also sets m_hitWhenTransparent.
  bool m_raycastTarget = true;
  bool m_hitWhenTransparent = false;

  virtual void Draw(DrawContext& context) = 0;
  // Whether a tap at this local point lands on the picture; by default anywhere in the rectangle.
  virtual bool HitTestLocal(Vector2 localPoint) const;
  bool TakesTaps() const {
    return m_raycastTarget && (m_color.a > 0.f || m_hitWhenTransparent) && IsActiveAndEnabled();
  }

  void SetColor(Color c) { m_color = c; }
  void SetAlpha(float a) { m_color.a = a; }
  Tween TweenColor(Color to, float seconds);
  Tween TweenAlpha(float to, float seconds);

  void SetStateTint(Color tint) { m_stateTint = tint; }
  // m_color × state tint, with the groups' alpha.
  Color DrawColor(const DrawContext& context) const {
    return {m_color.r * m_stateTint.r, m_color.g * m_stateTint.g, m_color.b * m_stateTint.b,
            m_color.a * m_stateTint.a * context.alpha};
  }

 private:
  Color m_stateTint = Color::White();
};
