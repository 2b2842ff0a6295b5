#pragma once
// A text in a node's rectangle: UTF-8, any system font (DejaVu for Latin; Korean and other scripts
// the font lacks fall back per text to Nanum), size in canvas units, colour, alignment, wrapping,
// optional outline or shadow, optional shrinking to fit. Owned by its node. Does not take taps
// unless m_raycastTarget is set (labels on buttons let the tap through to the button).
//
// It is measured and drawn in the same lines (engine/draw/TextLayout). Shrinking stops at
// READABLE_SIZE: a one-line text that would have to go below it is broken onto more lines instead,
// and one that cannot be held even so draws at the floor over its box's edge, which Fits() tells.

#include <string>

#include "engine/draw/Renderer.h"

class Text : public Graphic {
 public:
  Text() { m_raycastTarget = false; }
  explicit Text(std::string text, float size = 32.f) : Text() {
    m_text = std::move(text);
    m_fontSize = size;
  }

  std::string m_text;
  std::string m_font = "DejaVuSans";  // a font file name without extension
  float m_fontSize = 32.f;            // canvas units (the em height)
  TextAlign m_alignment = TextAlign::MiddleCenter;
  bool m_wrap = true;             // break lines at the rectangle's width
  bool m_shrinkToFit = false;     // make the size smaller (down to m_minFontSize) until it fits
  float m_minFontSize = 12.f;     // shrinking stops here, or at READABLE_SIZE if that is larger
  float m_outline = 0.f;          // outline width in canvas units; 0 = none
  Color m_outlineColor = Color::Black();
  Vector2 m_shadowOffset;         // canvas units, e.g. (0, −3); (0, 0) = no shadow
  Color m_shadowColor = Color(0.f, 0.f, 0.f, 0.45f);

  void SetText(std::string text) { m_text = std::move(text); }
  const std::string& GetText() const { return m_text; }
  // The size the text needs at its font size: one line per newline (and per wrap, if it wraps
  // at `maxWidth` > 0), in canvas units.
  Vector2 PreferredSize(float maxWidth = 0.f) const;
  // The font size the text is drawn at (smaller than m_fontSize when shrinking to fit).
  float FittedFontSize() const;
  // Whether it is drawn broken at its box's width (m_wrap, or a one-line text too long to shrink).
  bool DrawnWrapped() const;
  // The size of the text as drawn (at FittedFontSize, in the lines it is drawn in), canvas units.
  Vector2 DrawnSize() const;
  // Whether the text as drawn lies within its node's box, no word cut inside.
  bool Fits() const;

  // The smallest size shrinking makes a text, in canvas units: on the 720 × 1280 canvas about the
  // smallest caption a phone shows (11 to 12 points on a screen some 410 points wide).
  static constexpr float READABLE_SIZE = 20.f;

  void Draw(DrawContext& context) override;

 private:
  // What the last draw worked out, so a steady text measures nothing per frame.
  struct Fit {
    std::string text, font;
    float size = 0.f, minSize = 0.f;
    Vector2 box;
    bool wrap = false, shrink = false;
    std::string chosenFont;
    float fitted = 0.f;
    bool wrapped = false, fits = true;
    Vector2 drawn;
  };
  const Fit& Resolve() const;
  mutable Fit m_fit;
};
