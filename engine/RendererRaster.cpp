/*
 * Inverts the quad's two edge vectors once, so that a pixel centre gets a place (s, t) along them.
 * Row by row, Span then cuts the clipped bounding box down to the pixels where both stay in range,
 * and the inner loops need no inside test. The texel position advances by a constant step per
 * pixel, and Blend mixes each visible texel into the surface.
 */
#include "engine/RendererRaster.h"

#include <algorithm>
#include <cmath>

namespace {
// The integer pixel range [lo, hi) along a row where f(x) = f0 + k (x - x0) stays in [0, 1).
void Span(float f0, float k, int x0, int& lo, int& hi) {
  // f hardly changes along the row, so its first value decides for the whole row instead of a
  // division by almost zero.
  if (std::fabs(k) < 1e-9f) {
    if (!(f0 >= 0.f && f0 < 1.f)) hi = lo;
    return;
  }
  float a = -f0 / k, b = (1.f - f0) / k;  // offsets from x0 where f crosses 0 and 1
  if (a > b) std::swap(a, b);
  // A pixel on the first crossing is kept and one on the second left out, the small bias absorbing
  // rounding. With f0 = 0.125 and k = 0.25 the crossings are −0.5 and 3.5, giving offsets 0 to 3.
  const float from = std::ceil(a - 1e-5f), to = std::ceil(b - 1e-5f);
  lo = std::max(lo, x0 + static_cast<int>(std::max(from, -1e6f)));
  hi = std::min(hi, x0 + static_cast<int>(std::min(to, 1e6f)));
}

inline Uint32 Blend(Uint32 dst, Uint32 sr, Uint32 sg, Uint32 sb, Uint32 sa) {
  // SDL_BLENDMODE_BLEND on straight alpha, rounded as SDL's software blitters round.
  if (sa < 255) {
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
  }
  // Colour is already scaled by sa, so no sum passes 255 and spills into the next channel: 255 at
  // alpha 128 over 100 gives 128 + 49 = 177.
  const Uint32 inv = 255 - sa;
  const Uint32 dr = (dst >> 16) & 0xff, dg = (dst >> 8) & 0xff, db = dst & 0xff, da = dst >> 24;
  return ((sa + inv * da / 255) << 24) | ((sr + inv * dr / 255) << 16) | ((sg + inv * dg / 255) << 8) |
         (sb + inv * db / 255);
}
}  // namespace

void BlendRasterQuad(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* texture, const RasterQuad& q,
                     SDL_Color mod) {
  const float det = q.edgeU.x * q.edgeV.y - q.edgeU.y * q.edgeV.x;
  if (!target || std::fabs(det) < 1e-6f || mod.a == 0) return;
  Vector2 mn = q.origin, mx = q.origin;
  for (Vector2 p : {q.origin + q.edgeU, q.origin + q.edgeV, q.origin + q.edgeU + q.edgeV}) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  const int cx0 = std::max({clip.x, 0}), cy0 = std::max({clip.y, 0});
  const int cx1 = std::min(clip.x + clip.w, target->w), cy1 = std::min(clip.y + clip.h, target->h);
  const int x0 = std::max(cx0, static_cast<int>(std::floor(mn.x))), x1 = std::min(cx1, static_cast<int>(std::ceil(mx.x)));
  const int y0 = std::max(cy0, static_cast<int>(std::floor(mn.y))), y1 = std::min(cy1, static_cast<int>(std::ceil(mx.y)));
  if (x0 >= x1 || y0 >= y1) return;

  // (s, t): the place of a pixel centre along the two edges, each 0 … 1 inside the quad.
  const float dsdx = q.edgeV.y / det, dtdx = -q.edgeU.y / det;
  // For a quarter turn with edgeU (0, 4) and edgeV (−4, 0), det is 16: s grows by 0.25 per row and
  // t falls by 0.25 per pixel.
  const float dsdy = -q.edgeV.x / det, dtdy = q.edgeU.x / det;
  const float px = static_cast<float>(x0) + 0.5f - q.origin.x;
  const float uDx = dsdx * q.texU.x + dtdx * q.texV.x, vDx = dsdx * q.texU.y + dtdx * q.texV.y;
  const int tw = texture ? texture->w : 1, th = texture ? texture->h : 1;
  const Uint32 mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f - q.origin.y;
    const float s = px * dsdx + py * dsdy, t = px * dtdx + py * dtdy;
    int lo = x0, hi = x1;
    Span(s, dsdx, x0, lo, hi);
    Span(t, dtdx, x0, lo, hi);
    if (lo >= hi) continue;
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch);
    if (!texture) {
      for (int x = lo; x < hi; ++x) row[x] = Blend(row[x], mr, mg, mb, ma);
      continue;
    }
    const float sl = s + dsdx * static_cast<float>(lo - x0), tl = t + dtdx * static_cast<float>(lo - x0);
    float u = q.texOrigin.x + sl * q.texU.x + tl * q.texV.x;
    float v = q.texOrigin.y + sl * q.texU.y + tl * q.texV.y;
    for (int x = lo; x < hi; ++x, u += uDx, v += vDx) {
      // Rounding in the running sums can carry u or v just past the picture's edge, hence the
      // clamp.
      const int tx = std::clamp(static_cast<int>(u), 0, tw - 1), ty = std::clamp(static_cast<int>(v), 0, th - 1);
      const Uint32 texel =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(texture->pixels) + ty * texture->pitch)[tx];
      Uint32 sa = texel >> 24;
      if (sa == 0) continue;
      Uint32 sr = (texel >> 16) & 0xff, sg = (texel >> 8) & 0xff, sb = texel & 0xff;
      if (ma != 255) sa = sa * ma / 255;
      if (mr != 255) sr = sr * mr / 255;
      if (mg != 255) sg = sg * mg / 255;
      if (mb != 255) sb = sb * mb / 255;
      row[x] = Blend(row[x], sr, sg, sb, sa);
    }
  }
}
