/*
 * Turns a sprite or plain colour into quads or triangles in the node's local space and hands them
 * to the renderer. Draw first tries PlainQuad, which covers the common whole-picture case, and
 * otherwise goes on to the nine-slice, the single quad, the straight partial fill or the radial
 * fan. Local y grows upwards, and texture coordinates run from 0 to 1 in the same directions.
 * Drawing needs the image to be attached to a node.
 */
#include "engine/draw/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/Node.h"

namespace {
constexpr float PI = 3.14159265358979323846f;

// The smaller ratio wins so that neither side overflows: a 200 x 100 picture in a 100 x 100
// rectangle is scaled by 0.5 to 100 x 50, with 25 left free below and above.
Rect FitInside(const Rect& r, Vector2 natural) {
  if (natural.x <= 0.f || natural.y <= 0.f || r.w <= 0.f || r.h <= 0.f) return r;
  const float s = std::min(r.w / natural.x, r.h / natural.y);
  const float w = natural.x * s, h = natural.y * s;
  return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

// Where a ray from the centre at `degrees` leaves the rectangle.
Vector2 RayToEdge(const Rect& r, float degrees) {
  const Vector2 c = r.Center();
  const float a = degrees * PI / 180.f;
  const float dx = std::cos(a), dy = std::sin(a);
  // The distance to the vertical sides and, below, to the horizontal ones; the nearer is where the
  // ray leaves. A ray almost parallel to a pair of sides gets a huge distance instead of a
  // division by nearly zero, so the other pair decides.
  const float tx = std::fabs(dx) > 1e-6f ? (r.w * 0.5f) / std::fabs(dx) : 1e30f;
  const float ty = std::fabs(dy) > 1e-6f ? (r.h * 0.5f) / std::fabs(dy) : 1e30f;
  const float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}
}  // namespace

void Image::SetNativeSize() {
  if (!m_sprite.IsValid() || !GetNode()) return;
  const Vector2 s = m_sprite.Size();
  if (s.x > 0.f && s.y > 0.f) GetNode()->SetSize(s);
}

Tween Image::TweenFillAmount(float to, float seconds) {
  // The setter stores the value as it comes; Draw does the clamping, so a tween that overshoots 1
  // simply shows the full picture.
  return Tween::Float([this] { return m_fillAmount; }, [this](float v) { m_fillAmount = v; }, to, seconds)
      .SetTarget(GetNode());
}

bool Image::PlainQuad(const DrawContext& ctx, Renderer::Quad& quad, float& pixelsPerUnit, Color& color) const {
  if (!m_sprite.IsValid() || m_type == ImageType::Sliced || (m_type == ImageType::Filled && m_fillAmount < 1.f))
    return false;
  Rect r = GetNode()->LocalRect();
  if (r.w <= 0.f || r.h <= 0.f) return false;
  const Vector2 natural = m_sprite.Size();
  if (natural.x <= 0.f || natural.y <= 0.f) return false;
  if (m_preserveAspect) r = FitInside(r, natural);
  const Vector2 ps = ctx.renderer.PixelScale(ctx.world);
  quad = {r, {0.f, 0.f, 1.f, 1.f}};
  // The larger of the two axis scales is used, so a picture stretched unevenly has enough pixels
  // on its more enlarged axis.
  pixelsPerUnit = std::max(r.w * ps.x / natural.x, r.h * ps.y / natural.y);
  color = DrawColor(ctx);
  return true;
}

void Image::Draw(DrawContext& ctx) {
  Renderer::Quad plain;
  float plainPpu = 1.f;
  Color plainColor;
  if (PlainQuad(ctx, plain, plainPpu, plainColor)) {
    if (plainColor.a > 0.f) ctx.renderer.DrawQuads(m_sprite, plainPpu, ctx.world, &plain, 1, plainColor);
    return;
  }
  const Color color = DrawColor(ctx);
  if (color.a <= 0.f) return;
  Rect r = GetNode()->LocalRect();
  if (r.w <= 0.f || r.h <= 0.f) return;
  const Vector2 natural = m_sprite.IsValid() ? m_sprite.Size() : Vector2{};
  const bool picture = natural.x > 0.f && natural.y > 0.f;
  // A valid sprite without a size draws nothing, while an image with no sprite goes on as a solid
  // colour.
  if (m_sprite.IsValid() && !picture) return;
  const Vector2 ps = ctx.renderer.PixelScale(ctx.world);
  if (m_preserveAspect && picture && m_type != ImageType::Sliced) r = FitInside(r, natural);
  auto ppuFor = [&](const Rect& rect) {
    return picture ? std::max(rect.w * ps.x / natural.x, rect.h * ps.y / natural.y) : 1.f;
  };

  if (m_type == ImageType::Sliced && picture) {
    const SpriteBorder b = m_sprite.Border();
    float l = b.left * m_borderScale, rt = b.right * m_borderScale;
    float bt = b.bottom * m_borderScale, tp = b.top * m_borderScale;
    // Corners shrink together when the rectangle is smaller than the border.
    if (l + rt > r.w && l + rt > 0.f) {
      const float k = r.w / (l + rt);
      l *= k;
      rt *= k;
    }
    if (bt + tp > r.h && bt + tp > 0.f) {
      const float k = r.h / (bt + tp);
      bt *= k;
      tp *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.w - rt, r.x + r.w};
    const float ys[4] = {r.y, r.y + bt, r.y + r.h - tp, r.y + r.h};
    // Texture cuts use the unscaled border, so m_borderScale and the shrinking above change the
    // size of the corners but not which part of the picture they show.
    const float us[4] = {0.f, b.left / natural.x, 1.f - b.right / natural.x, 1.f};
    const float vs[4] = {0.f, b.bottom / natural.y, 1.f - b.top / natural.y, 1.f};
    Renderer::Quad quads[9];
    size_t n = 0;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !m_fillCenter) continue;
        quads[n++] = {{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}};
      }
    }
    // The corners set the resolution, not the stretched middle: 1.5 pixels per canvas unit at a
    // border scale of 2 gives 3 pixels per picture unit.
    const float ppu = std::max(ps.x, ps.y) * m_borderScale;
    ctx.renderer.DrawQuads(m_sprite, ppu, ctx.world, quads, n, color);
    return;
  }

  if (m_type != ImageType::Filled || m_fillAmount >= 1.f) {
    const Renderer::Quad q{r, {0.f, 0.f, 1.f, 1.f}};
    ctx.renderer.DrawQuads(m_sprite, ppuFor(r), ctx.world, &q, 1, color);
    return;
  }
  const float amount = std::clamp(m_fillAmount, 0.f, 1.f);
  if (amount <= 0.f) return;
  if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
    Renderer::Quad q{r, {0.f, 0.f, 1.f, 1.f}};
    // Rectangle and texture are cut by the same share, so the picture is uncovered, not squeezed.
    // At 0.25 of a 200 wide rectangle filled from the right, the quad is 50 wide, starts 150 in
    // and shows the texture from 0.75.
    if (m_fillMethod == FillMethod::Horizontal) {
      q.local.w = r.w * amount;
      q.uv.w = amount;
      if (m_fillOrigin == 1) {
        q.local.x = r.x + r.w - q.local.w;
        q.uv.x = 1.f - amount;
      }
    } else {
      q.local.h = r.h * amount;
      q.uv.h = amount;
      if (m_fillOrigin == 1) {
        q.local.y = r.y + r.h - q.local.h;
        q.uv.y = 1.f - amount;
      }
    }
    ctx.renderer.DrawQuads(m_sprite, ppuFor(r), ctx.world, &q, 1, color);
    return;
  }

  // Radial: a fan from the centre over the swept part of the rectangle, corners included.
  static constexpr float ORIGIN_DEGREES[4] = {270.f, 0.f, 90.f, 180.f};
  const float start = ORIGIN_DEGREES[std::clamp(m_fillOrigin, 0, 3)];
  const float sweep = amount * 360.f;
  const float dir = m_fillClockwise ? -1.f : 1.f;
  // Holds sweep distances in degrees from the start, not absolute angles, so sorting gives the
  // order along the edge for either direction.
  std::vector<float> along{0.f, sweep};
  const Vector2 c = r.Center();
  for (Vector2 corner : {r.Min(), Vector2{r.x + r.w, r.y}, r.Max(), Vector2{r.x, r.y + r.h}}) {
    const float deg = std::atan2(corner.y - c.y, corner.x - c.x) * 180.f / PI;
    float s = std::fmod((deg - start) * dir, 360.f);
    if (s < 0.f) s += 360.f;
    // Strict bounds keep a corner lying exactly on the start or end from being added twice. From
    // the top, clockwise, at 0.25 of a square, the sweep is 90 and only the top right corner at 45
    // falls inside.
    if (s > 0.f && s < sweep) along.push_back(s);
  }
  std::sort(along.begin(), along.end());
  auto uvOf = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.w, (p.y - r.y) / r.h}; };
  std::vector<MeshVertex> verts{{c, uvOf(c), Color::White()}};
  for (float s : along) {
    const Vector2 p = RayToEdge(r, start + dir * s);
    verts.push_back({p, uvOf(p), Color::White()});
  }
  std::vector<int> idx;
  // Vertex 0 is the centre, and each neighbouring pair of edge points makes one triangle with it;
  // the points 0, 45 and 90 give two.
  for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  ctx.renderer.DrawTriangles(m_sprite, ppuFor(r), ctx.world, verts.data(), verts.size(), idx.data(), idx.size(), color);
}
