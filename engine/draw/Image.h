#pragma once
// A picture in a node's rectangle: a sprite (or a solid colour without one), tinted; stretched,
// nine-sliced for panels, or partly filled for gauges. Owned by its node.

#include "engine/draw/Renderer.h"
#include "engine/draw/Sprite.h"

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Sprite sprite) : m_sprite(std::move(sprite)) {}
  explicit Image(Color color) { m_color = color; }

  Sprite m_sprite;  // invalid: a solid rectangle of m_color
  ImageType m_type = ImageType::Simple;
  bool m_preserveAspect = false;  // Simple/Filled: fit inside the rectangle, centred
  // Sliced: canvas units per picture unit for the border (2 draws the corners twice as large).
  float m_borderScale = 1.f;
  bool m_fillCenter = true;  // Sliced: draw the middle piece
  FillMethod m_fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  // Radial360: where the sweep begins: 0 bottom, 1 right, 2 top, 3 left.
  int m_fillOrigin = 0;
  bool m_fillClockwise = true;  // Radial360
  float m_fillAmount = 1.f;     // 0 … 1

  // Sizes the rectangle to the sprite's natural size (picture units = canvas units).
  void SetNativeSize();
  Tween TweenFillAmount(float to, float seconds);

  void Draw(DrawContext& context) override;
  // When the picture is drawn as one quad over its rectangle (a sprite, Simple or Filled all the
  // way): that quad, the raster's pixels per picture unit and the colour (perhaps clear), as Draw
  // would draw them. False for anything else (no sprite, sliced, partly filled, a missing file).
  bool PlainQuad(const DrawContext& context, Renderer::Quad& quad, float& pixelsPerUnit, Color& color) const;
};
