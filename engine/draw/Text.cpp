#include "engine/draw/Text.h"

#include <algorithm>
#include <cmath>

#include <SDL_ttf.h>

#include "engine/draw/Fonts.h"
#include "engine/scene/Node.h"

namespace {
// Measuring happens at this pixel size and scales linearly; close enough for fitting decisions.
constexpr int MEASURE_SIZE = 64;

Vector2 MeasureAt(const std::string& font, float size, const std::string& text, float maxWidth) {
  if (text.empty() || size <= 0.f) return {};
  const float k = size / MEASURE_SIZE;
  if (maxWidth <= 0.f) return Fonts::Measure(font, MEASURE_SIZE, text) * k;
  TTF_Font* f = Fonts::Get(font, MEASURE_SIZE);
  if (!f) return {};
  const int wrap = std::max(1, static_cast<int>(maxWidth / k));
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
  if (!s) return {};
  const Vector2 out{s->w * k, s->h * k};
  SDL_FreeSurface(s);
  return out;
}
}  // namespace

Vector2 Text::PreferredSize(float maxWidth) const {
  return MeasureAt(Fonts::ChooseFor(m_font, m_text), m_fontSize, m_text, maxWidth);
}

const Text::Fit& Text::Resolve() const {
  const Vector2 box = GetNode() ? GetNode()->Size() : Vector2{};
  const float minSize = m_shrinkToFit ? m_minFontSize : m_fontSize;
  if (m_fit.text == m_text && m_fit.font == m_font && m_fit.size == m_fontSize && m_fit.minSize == minSize &&
      m_fit.wrap == m_wrap && (!m_shrinkToFit || m_fit.box == box) && !m_fit.chosenFont.empty())
    return m_fit;
  m_fit.text = m_text;
  m_fit.font = m_font;
  m_fit.size = m_fontSize;
  m_fit.minSize = minSize;
  m_fit.wrap = m_wrap;
  m_fit.box = box;
  m_fit.chosenFont = Fonts::ChooseFor(m_font, m_text);
  float size = m_fontSize;
  while (m_shrinkToFit && !m_text.empty() && size > m_minFontSize) {
    const Vector2 need = MeasureAt(m_fit.chosenFont, size, m_text, m_wrap ? box.x : 0.f);
    if (need.x <= box.x + 0.5f && need.y <= box.y + 0.5f) break;
    size = std::max(m_minFontSize, size - std::max(1.f, size * 0.08f));
  }
  m_fit.fitted = size;
  return m_fit;
}

float Text::FittedFontSize() const { return Resolve().fitted; }

void Text::Draw(DrawContext& ctx) {
  if (m_text.empty()) return;
  const Color color = DrawColor(ctx);
  if (color.a <= 0.f) return;
  const Fit& fit = Resolve();
  Renderer::TextStyle style;
  style.font = fit.chosenFont;
  style.size = fit.fitted;
  style.align = m_alignment;
  style.wrap = m_wrap;
  style.outline = m_outline;
  style.outlineColor = m_outlineColor;
  style.shadowOffset = m_shadowOffset;
  style.shadowColor = m_shadowColor;
  ctx.renderer.DrawText(m_text, style, ctx.world, GetNode()->LocalRect(), color);
}
