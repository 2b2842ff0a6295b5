#include "engine/draw/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Fonts.h"
#include "engine/draw/TextLayout.h"
#include "engine/scene/Node.h"

namespace {
constexpr float SLACK = 0.5f;  // canvas units a measure may pass its box by and still fit

Vector2 SizeOf(const TextLines& laid) { return {laid.width, laid.height}; }

bool Holds(const TextLines& laid, Vector2 box) {
  return !laid.cutWord && laid.width <= box.x + SLACK && laid.height <= box.y + SLACK;
}

// The sizes shrinking tries, from `from` down to `floor`, each some 8 % below the one before.
float NextSmaller(float size, float floor) { return std::max(floor, size - std::max(1.f, size * 0.08f)); }
}  // namespace

Vector2 Text::PreferredSize(float maxWidth) const {
  return SizeOf(TextLayout::Lay(Fonts::ChooseFor(m_font, m_text), m_fontSize, m_text, maxWidth));
}

const Text::Fit& Text::Resolve() const {
  const Vector2 box = GetNode() ? GetNode()->Size() : Vector2{};
  if (m_fit.text == m_text && m_fit.font == m_font && m_fit.size == m_fontSize && m_fit.minSize == m_minFontSize &&
      m_fit.wrap == m_wrap && m_fit.shrink == m_shrinkToFit && m_fit.box == box && !m_fit.chosenFont.empty())
    return m_fit;
  m_fit.text = m_text;
  m_fit.font = m_font;
  m_fit.size = m_fontSize;
  m_fit.minSize = m_minFontSize;
  m_fit.wrap = m_wrap;
  m_fit.shrink = m_shrinkToFit;
  m_fit.box = box;
  m_fit.chosenFont = Fonts::ChooseFor(m_font, m_text);
  const std::string& font = m_fit.chosenFont;
  const auto lay = [&](float size, bool wrapped) { return TextLayout::Lay(font, size, m_text, wrapped ? box.x : 0.f); };

  float size = m_fontSize;
  bool wrapped = m_wrap;
  TextLines laid = lay(size, wrapped);
  if (m_shrinkToFit && !m_text.empty() && !Holds(laid, box)) {
    const float floor = std::min(m_fontSize, std::max(m_minFontSize, READABLE_SIZE));
    // The largest size that holds it as it is laid out; a one-line text that holds at no size
    // down to the floor tries the same on more lines.
    bool found = false;
    const bool tries[] = {m_wrap, true};
    for (int k = 0; k < (m_wrap ? 1 : 2) && !found; ++k) {
      const bool broken = tries[k];
      for (float s = m_fontSize;; s = NextSmaller(s, floor)) {
        TextLines t = lay(s, broken);
        if (Holds(t, box)) {
          size = s, wrapped = broken, laid = std::move(t), found = true;
          break;
        }
        if (s <= floor) break;
      }
    }
    if (!found) {
      // Held nowhere: at the floor, on more lines only if that at least keeps every word whole
      // and within the width.
      size = floor;
      TextLines oneLine = lay(floor, m_wrap), broken = lay(floor, true);
      const bool useBroken = m_wrap || (!broken.cutWord && broken.width <= box.x + SLACK);
      wrapped = useBroken;
      laid = useBroken ? std::move(broken) : std::move(oneLine);
    }
  }
  m_fit.fitted = size;
  m_fit.wrapped = wrapped;
  m_fit.drawn = SizeOf(laid);
  m_fit.fits = m_text.empty() || Holds(laid, box);
  return m_fit;
}

float Text::FittedFontSize() const { return Resolve().fitted; }
bool Text::DrawnWrapped() const { return Resolve().wrapped; }
Vector2 Text::DrawnSize() const { return Resolve().drawn; }
bool Text::Fits() const { return Resolve().fits; }

void Text::Draw(DrawContext& ctx) {
  if (m_text.empty()) return;
  const Color color = DrawColor(ctx);
  if (color.a <= 0.f) return;
  const Fit& fit = Resolve();
  Renderer::TextStyle style;
  style.font = fit.chosenFont;
  style.size = fit.fitted;
  style.align = m_alignment;
  style.wrap = fit.wrapped;
  style.outline = m_outline;
  style.outlineColor = m_outlineColor;
  style.shadowOffset = m_shadowOffset;
  style.shadowColor = m_shadowColor;
  ctx.renderer.DrawText(m_text, style, ctx.world, GetNode()->LocalRect(), color);
}
