#include "engine/draw/RendererRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can build AVX2 code for single functions, the spans take eight pixels at a
// time on processors that have it (chosen when the program runs).
#if defined(__GNUC__) && defined(__x86_64__)
#define CUPLORA_AVX2 1
#include <immintrin.h>
#endif

namespace {
// The integer pixel range [lo, hi) along a row where f(x) = f0 + k (x - x0) stays in [0, 1).
void Span(float f0, float k, int x0, int& lo, int& hi) {
  if (std::fabs(k) < 1e-9f) {
    if (!(f0 >= 0.f && f0 < 1.f)) hi = lo;
    return;
  }
  float a = -f0 / k, b = (1.f - f0) / k;  // offsets from x0 where f crosses 0 and 1
  if (a > b) std::swap(a, b);
  const float from = std::ceil(a - 1e-5f), to = std::ceil(b - 1e-5f);
  lo = std::max(lo, x0 + static_cast<int>(std::max(from, -1e6f)));
  hi = std::min(hi, x0 + static_cast<int>(std::min(to, 1e6f)));
}

inline Uint32 Div255(Uint32 x) { return x / 255; }

inline Uint32 Blend(Uint32 dst, Uint32 sr, Uint32 sg, Uint32 sb, Uint32 sa) {
  // SDL_BLENDMODE_BLEND on straight alpha, rounded as SDL's software blitters round.
  if (sa < 255) {
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
  }
  const Uint32 inv = 255 - sa;
  const Uint32 dr = (dst >> 16) & 0xff, dg = (dst >> 8) & 0xff, db = dst & 0xff, da = dst >> 24;
  return ((sa + inv * da / 255) << 24) | ((sr + inv * dr / 255) << 16) | ((sg + inv * dg / 255) << 8) |
         (sb + inv * db / 255);
}

inline Uint32 Pack(Uint32 r, Uint32 g, Uint32 b, Uint32 a) { return (a << 24) | (r << 16) | (g << 8) | b; }

// One texel times the modulation, then blended onto or written over `dst`.
template <bool Modulate, bool Blended>
inline Uint32 Texel(Uint32 dst, Uint32 texel, SDL_Color m) {
  Uint32 sa = texel >> 24, sr = (texel >> 16) & 0xff, sg = (texel >> 8) & 0xff, sb = texel & 0xff;
  if constexpr (Modulate) {
    sr = Div255(sr * m.r);
    sg = Div255(sg * m.g);
    sb = Div255(sb * m.b);
    sa = Div255(sa * m.a);
  }
  if constexpr (Blended) {
    if (sa == 0) return dst;
    return Blend(dst, sr, sg, sb, sa);
  }
  return Pack(sr, sg, sb, sa);
}

#if defined(__SSE2__)
// Eight 16-bit lanes (two pixels, B G R A each) divided by 255, rounded down: exact for x ≤ 255².
inline __m128i Div255x8(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two source pixels blended onto two destination pixels, lanes as above.
inline __m128i BlendLanes(__m128i s, __m128i d) {
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  // Colour is multiplied by alpha; alpha itself by 255 (unchanged).
  const __m128i mul = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
  const __m128i premultiplied = Div255x8(_mm_mullo_epi16(s, mul));
  return _mm_add_epi16(premultiplied, Div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
}
#endif

// n texels from `src` onto `dst`; with Reverse, src steps backwards (a mirrored copy).
template <bool Modulate, bool Blended, bool Reverse>
void CopySpan(Uint32* dst, const Uint32* src, int n, SDL_Color m) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i mod = _mm_setr_epi16(m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a);
  for (; i + 4 <= n; i += 4) {
    __m128i sv;
    if constexpr (Reverse)
      sv = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src - i - 3)), _MM_SHUFFLE(0, 1, 2, 3));
    else
      sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    if constexpr (Blended) {
      const __m128i alpha = _mm_srli_epi32(sv, 24);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;  // four clear texels
      if constexpr (!Modulate) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
          _mm_storeu_si128(out, sv);  // four opaque texels
          continue;
        }
      }
    }
    __m128i lo = _mm_unpacklo_epi8(sv, zero), hi = _mm_unpackhi_epi8(sv, zero);
    if constexpr (Modulate) {
      lo = Div255x8(_mm_mullo_epi16(lo, mod));
      hi = Div255x8(_mm_mullo_epi16(hi, mod));
    }
    if constexpr (Blended) {
      const __m128i dv = _mm_loadu_si128(out);
      lo = BlendLanes(lo, _mm_unpacklo_epi8(dv, zero));
      hi = BlendLanes(hi, _mm_unpackhi_epi8(dv, zero));
    }
    _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) dst[i] = Texel<Modulate, Blended>(dst[i], Reverse ? *(src - i) : src[i], m);
}

#if CUPLORA_AVX2
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i BlendLanes16(__m256i s, __m256i d) {
  const __m256i alphaLanes = _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i mul = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, a), _mm256_and_si256(alphaLanes, full));
  const __m256i premultiplied = Div255x16(_mm256_mullo_epi16(s, mul));
  return _mm256_add_epi16(premultiplied, Div255x16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a))));
}

// CopySpan eight texels at a time; the same arithmetic, so the same pixels.
template <bool Modulate, bool Blended, bool Reverse>
__attribute__((target("avx2"))) void CopySpanAvx2(Uint32* dst, const Uint32* src, int n, SDL_Color m) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i mod = _mm256_setr_epi16(m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a);
  const __m256i backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  for (; i + 8 <= n; i += 8) {
    __m256i sv;
    if constexpr (Reverse)
      sv = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src - i - 7)), backwards);
    else
      sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i* out = reinterpret_cast<__m256i*>(dst + i);
    if constexpr (Blended) {
      const __m256i alpha = _mm256_srli_epi32(sv, 24);
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
      if constexpr (!Modulate) {
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
          _mm256_storeu_si256(out, sv);
          continue;
        }
      }
    }
    __m256i lo = _mm256_unpacklo_epi8(sv, zero), hi = _mm256_unpackhi_epi8(sv, zero);
    if constexpr (Modulate) {
      lo = Div255x16(_mm256_mullo_epi16(lo, mod));
      hi = Div255x16(_mm256_mullo_epi16(hi, mod));
    }
    if constexpr (Blended) {
      const __m256i dv = _mm256_loadu_si256(out);
      lo = BlendLanes16(lo, _mm256_unpacklo_epi8(dv, zero));
      hi = BlendLanes16(hi, _mm256_unpackhi_epi8(dv, zero));
    }
    _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
  }
  CopySpan<Modulate, Blended, Reverse>(dst + i, Reverse ? src - i : src + i, n - i, m);
}
#endif

using CopySpanFn = void (*)(Uint32*, const Uint32*, int, SDL_Color);

CopySpanFn PickCopySpan(bool modulate, bool blended, bool reverse) {
  const int which = (modulate ? 4 : 0) + (blended ? 2 : 0) + (reverse ? 1 : 0);
#if CUPLORA_AVX2
  static constexpr CopySpanFn wide[8] = {
      CopySpanAvx2<false, false, false>, CopySpanAvx2<false, false, true>, CopySpanAvx2<false, true, false>,
      CopySpanAvx2<false, true, true>,   CopySpanAvx2<true, false, false>, CopySpanAvx2<true, false, true>,
      CopySpanAvx2<true, true, false>,   CopySpanAvx2<true, true, true>};
  if (HasAvx2()) return wide[which];
#endif
  static constexpr CopySpanFn table[8] = {
      CopySpan<false, false, false>, CopySpan<false, false, true>, CopySpan<false, true, false>,
      CopySpan<false, true, true>,   CopySpan<true, false, false>, CopySpan<true, false, true>,
      CopySpan<true, true, false>,   CopySpan<true, true, true>};
  return table[which];
}

// One colour blended over n pixels: `premultiplied` is the colour times its alpha (alpha kept),
// `inverse` 255 − alpha.
struct FillColor {
  Uint32 r, g, b, a, inverse;
  explicit FillColor(SDL_Color c)
      : r(Div255(Uint32{c.r} * c.a)), g(Div255(Uint32{c.g} * c.a)), b(Div255(Uint32{c.b} * c.a)), a(c.a),
        inverse(255u - c.a) {}
};

#if CUPLORA_AVX2
__attribute__((target("avx2"))) int FillSpanBlendAvx2(Uint32* dst, int n, const FillColor& c) {
  const __m256i zero = _mm256_setzero_si256();
  const short b = static_cast<short>(c.b), g = static_cast<short>(c.g), r = static_cast<short>(c.r),
              a = static_cast<short>(c.a);
  const __m256i add = _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
  const __m256i inv = _mm256_set1_epi16(static_cast<short>(c.inverse));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i* out = reinterpret_cast<__m256i*>(dst + i);
    const __m256i dv = _mm256_loadu_si256(out);
    const __m256i lo = _mm256_add_epi16(add, Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), inv)));
    const __m256i hi = _mm256_add_epi16(add, Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), inv)));
    _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

void FillSpanBlend(Uint32* dst, int n, const FillColor& c) {
  int i = 0;
#if CUPLORA_AVX2
  if (n >= 8 && HasAvx2()) i = FillSpanBlendAvx2(dst, n, c);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i add = _mm_setr_epi16(static_cast<short>(c.b), static_cast<short>(c.g), static_cast<short>(c.r),
                                     static_cast<short>(c.a), static_cast<short>(c.b), static_cast<short>(c.g),
                                     static_cast<short>(c.r), static_cast<short>(c.a));
  const __m128i inv = _mm_set1_epi16(static_cast<short>(c.inverse));
  for (; i + 4 <= n; i += 4) {
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    const __m128i dv = _mm_loadu_si128(out);
    const __m128i lo = _mm_add_epi16(add, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), inv)));
    const __m128i hi = _mm_add_epi16(add, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), inv)));
    _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const Uint32 d = dst[i];
    dst[i] = Pack(c.r + Div255(c.inverse * ((d >> 16) & 0xff)), c.g + Div255(c.inverse * ((d >> 8) & 0xff)),
                  c.b + Div255(c.inverse * (d & 0xff)), c.a + Div255(c.inverse * (d >> 24)));
  }
}

void FillSpan(Uint32* dst, int n, const FillColor& c, Uint32 opaque) {
  if (c.inverse == 0)
    std::fill(dst, dst + n, opaque);
  else
    FillSpanBlend(dst, n, c);
}

// The drawable part of the target: the clip within the surface.
SDL_Rect Bounds(const SDL_Surface* target, const SDL_Rect& clip) {
  const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
  const int x1 = std::min(clip.x + clip.w, target->w), y1 = std::min(clip.y + clip.h, target->h);
  return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

inline Uint32* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}
inline const Uint32* Row(const SDL_Surface* s, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

}  // namespace

void BlendRasterQuad(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* texture, const RasterQuad& q,
                     SDL_Color mod, bool batched) {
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

  // (s, t): the place of a pixel centre along the two edges, each 0 … 1 inside the quad. Every
  // pixel's place is reckoned from the quad's own first column, never from where the clip begins,
  // so a pixel comes out the same however the quad is cut (a frame drawn in part is the frame drawn
  // whole).
  const float dsdx = q.edgeV.y / det, dtdx = -q.edgeU.y / det;
  const float dsdy = -q.edgeV.x / det, dtdy = q.edgeU.x / det;
  const int qx = static_cast<int>(std::floor(mn.x));
  const float px = static_cast<float>(qx) + 0.5f - q.origin.x;
  const float uDx = dsdx * q.texU.x + dtdx * q.texV.x, vDx = dsdx * q.texU.y + dtdx * q.texV.y;
  const int tw = texture ? texture->w : 1, th = texture ? texture->h : 1;
  const Uint32 mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
  const FillColor fill(mod);
  const CopySpanFn span = PickCopySpan(mr != 255 || mg != 255 || mb != 255 || ma != 255, true, false);
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f - q.origin.y;
    const float s = px * dsdx + py * dsdy, t = px * dtdx + py * dtdy;
    int lo = x0, hi = x1;
    Span(s, dsdx, qx, lo, hi);
    Span(t, dtdx, qx, lo, hi);
    if (lo >= hi) continue;
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch);
    if (!texture) {
      if (batched) {
        FillSpan(row + lo, hi - lo, fill, Pack(mr, mg, mb, ma));
        continue;
      }
      for (int x = lo; x < hi; ++x) row[x] = Blend(row[x], mr, mg, mb, ma);
      continue;
    }
    const float u0 = q.texOrigin.x + s * q.texU.x + t * q.texV.x;
    const float v0 = q.texOrigin.y + s * q.texU.y + t * q.texV.y;
    auto texelAt = [&](int x) {
      const float k = static_cast<float>(x - qx);
      const int tx = std::clamp(static_cast<int>(u0 + uDx * k), 0, tw - 1);
      const int ty = std::clamp(static_cast<int>(v0 + vDx * k), 0, th - 1);
      return Row(texture, ty)[tx];
    };
    if (batched) {
      // The same texels, gathered a stretch at a time and blended four at a time.
      constexpr int CHUNK = 256;
      Uint32 texels[CHUNK];
      for (int from = lo; from < hi; from += CHUNK) {
        const int n = std::min(CHUNK, hi - from);
        for (int k = 0; k < n; ++k) texels[k] = texelAt(from + k);
        span(row + from, texels, n, mod);
      }
      continue;
    }
    for (int x = lo; x < hi; ++x) {
      const Uint32 texel = texelAt(x);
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

void FillRasterRect(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& rect, SDL_Color color, bool blend) {
  if (!target || (blend && color.a == 0)) return;
  const SDL_Rect bounds = Bounds(target, clip);
  SDL_Rect r;
  if (!SDL_IntersectRect(&bounds, &rect, &r)) return;
  const Uint32 value = Pack(color.r, color.g, color.b, color.a);
  if (!blend) color.a = 255;  // written as it is: the fill below stores `value`
  const FillColor fill(color);
  for (int y = r.y; y < r.y + r.h; ++y) FillSpan(Row(target, y) + r.x, r.w, fill, value);
}

void CopyRasterRect(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* source, const SDL_Rect& sourceRect,
                    SDL_Point at, SDL_Color modulate, bool blend, bool flipX, bool flipY) {
  if (!target || !source || (blend && modulate.a == 0)) return;
  // The part of the source that exists, and where it lands.
  const SDL_Rect whole{0, 0, source->w, source->h};
  SDL_Rect s;
  if (!SDL_IntersectRect(&whole, &sourceRect, &s)) return;
  const int dx = at.x + (flipX ? sourceRect.x + sourceRect.w - (s.x + s.w) : s.x - sourceRect.x);
  const int dy = at.y + (flipY ? sourceRect.y + sourceRect.h - (s.y + s.h) : s.y - sourceRect.y);
  const SDL_Rect bounds = Bounds(target, clip);
  const SDL_Rect landing{dx, dy, s.w, s.h};
  SDL_Rect d;
  if (!SDL_IntersectRect(&bounds, &landing, &d)) return;
  const bool modulated = modulate.r != 255 || modulate.g != 255 || modulate.b != 255 || modulate.a != 255;
  const CopySpanFn span = PickCopySpan(modulated, blend, flipX);
  for (int y = d.y; y < d.y + d.h; ++y) {
    const int sy = flipY ? s.y + s.h - 1 - (y - dy) : s.y + (y - dy);
    const int sx = flipX ? s.x + s.w - 1 - (d.x - dx) : s.x + (d.x - dx);
    const Uint32* from = Row(source, sy) + sx;
    Uint32* to = Row(target, y) + d.x;
    if (!modulated && !blend && !flipX)
      std::copy(from, from + d.w, to);
    else
      span(to, from, d.w, modulate);
  }
}

namespace {
// SDL's top-left rule for the edge a → b of a triangle wound one way or the other (fixed point).
bool TopLeft(int64_t ax, int64_t ay, int64_t bx, int64_t by, bool clockwise) {
  if (clockwise) return (ay == by && ax < bx) || by < ay;
  return (ay == by && bx < ax) || ay < by;
}
}  // namespace

namespace {
// floor(a / m) and its remainder for m > 0, exactly for |a| well below 2^52 (one division of
// doubles, then the remainder put right).
inline void FloorDivide(int64_t a, int64_t m, int64_t& q, int64_t& r) {
  q = static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(m));
  r = a - q * m;
  while (r < 0) {
    --q;
    r += m;
  }
  while (r >= m) {
    ++q;
    r -= m;
  }
}

// floor(c / m) as c grows by `step` each row: divided once, stepped after.
class Bound {
 public:
  Bound() = default;
  Bound(int64_t c, int64_t step, int64_t m) : m_m(m) {
    FloorDivide(c, m, m_q, m_r);
    FloorDivide(step, m, m_dq, m_dr);
  }
  int64_t Floor() const { return m_q; }
  void Next() {
    m_q += m_dq;
    m_r += m_dr;
    if (m_r >= m_m) {
      m_r -= m_m;
      ++m_q;
    }
  }

 private:
  int64_t m_m = 1, m_q = 0, m_r = 0, m_dq = 0, m_dr = 0;
};

// How many times each pixel of a box is covered, so that a mesh's triangles are filled as long
// runs rather than as the short spans of each triangle.
struct Coverage {
  std::vector<Uint8> counts;
  int x0 = 0, y0 = 0, w = 0, h = 0;
};

inline uint64_t Load8(const Uint8* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

void RasterTriangleCoverage(const SDL_Surface* target, const SDL_Rect& clip, const Vector2* points,
                            size_t pointCount, const int* indices, size_t indexCount, std::vector<CoverageRun>& runs) {
  runs.clear();
  if (!target) return;
  const SDL_Rect bounds = Bounds(target, clip);
  if (bounds.w <= 0 || bounds.h <= 0) return;
  // Corners on whole pixels (toward zero, as SDL converts them), in half pixels so that pixel
  // centres are whole numbers: the centre of pixel x is 2x + 1.
  auto corner = [&](size_t t, int k, int64_t& x, int64_t& y) {
    const int i = indices[t + static_cast<size_t>(k)];
    if (i < 0 || static_cast<size_t>(i) >= pointCount) return false;
    x = 2 * static_cast<int64_t>(std::clamp(points[i].x, -1e7f, 1e7f));
    y = 2 * static_cast<int64_t>(std::clamp(points[i].y, -1e7f, 1e7f));
    return true;
  };
  size_t usable = indexCount - indexCount % 3;
  // The box every triangle lies in, for the coverage counts.
  int64_t bx0 = INT64_MAX, by0 = INT64_MAX, bx1 = INT64_MIN, by1 = INT64_MIN;
  for (size_t t = 0; t < usable; t += 3) {
    for (int k = 0; k < 3; ++k) {
      int64_t x, y;
      if (!corner(t, k, x, y)) {
        usable = t;
        break;
      }
      bx0 = std::min(bx0, x / 2);
      by0 = std::min(by0, y / 2);
      bx1 = std::max(bx1, x / 2);
      by1 = std::max(by1, y / 2);
    }
  }
  bx0 = std::max<int64_t>(bx0, bounds.x);
  by0 = std::max<int64_t>(by0, bounds.y);
  bx1 = std::min<int64_t>(bx1, bounds.x + bounds.w);
  by1 = std::min<int64_t>(by1, bounds.y + bounds.h);
  if (usable == 0 || bx0 >= bx1 || by0 >= by1) return;
  thread_local Coverage coverage;
  coverage.x0 = static_cast<int>(bx0);
  coverage.y0 = static_cast<int>(by0);
  coverage.w = static_cast<int>(bx1 - bx0);
  coverage.h = static_cast<int>(by1 - by0);
  const size_t cells = static_cast<size_t>(coverage.w) * static_cast<size_t>(coverage.h);
  if (coverage.counts.size() < cells) coverage.counts.resize(cells);
  std::memset(coverage.counts.data(), 0, cells);

  // One more cover for the pixels [x0, x1) of a row of the box (saturating, so that no count
  // ever wraps round).
  auto coverSpan = [&](int64_t x0, int64_t x1, int64_t y) {
    Uint8* counts = coverage.counts.data() + static_cast<size_t>(y - by0) * static_cast<size_t>(coverage.w) +
                    static_cast<size_t>(x0 - bx0);
    int n = static_cast<int>(x1 - x0), i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1);
    for (; i + 16 <= n; i += 16) {
      __m128i* at = reinterpret_cast<__m128i*>(counts + i);
      _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), one));
    }
#endif
    for (; i < n; ++i) counts[i] = static_cast<Uint8>(counts[i] + (counts[i] < 255 ? 1 : 0));
  };
  auto coverRows = [&](int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    x0 = std::max(x0, bx0);
    x1 = std::min(x1, bx1);
    if (x0 >= x1) return;
    for (int64_t y = std::max(y0, by0); y < std::min(y1, by1); ++y) coverSpan(x0, x1, y);
  };
  // A convex polygon of n ≤ 4 corners wound one way (`clockwise`: positive area in pixel space):
  // the pixels whose centres are on the inner side of every edge, each edge's own bias applied
  // (SDL's top-left rule), so that it covers what the triangles it is made of would cover.
  auto coverPolygon = [&](const int64_t* px, const int64_t* py, int n, bool clockwise) {
    const int64_t sign = clockwise ? 1 : -1;
    int64_t x0 = INT64_MAX, x1 = INT64_MIN, y0 = INT64_MAX, y1 = INT64_MIN;
    for (int i = 0; i < n; ++i) {
      x0 = std::min(x0, px[i] / 2);
      x1 = std::max(x1, px[i] / 2);
      y0 = std::min(y0, py[i] / 2);
      y1 = std::max(y1, py[i] / 2);
    }
    x0 = std::max(x0, bx0);
    x1 = std::min(x1, bx1);
    y0 = std::max(y0, by0);
    y1 = std::min(y1, by1);
    if (x0 >= x1 || y0 >= y1) return;
    // Edge a → b at the centre of pixel (x, y), signed so that inside is ≥ 0: c(y) + k·x. With
    // k ≠ 0 it bounds x by floor(c(y) / |k|), from the left when k > 0, from the right when k < 0;
    // with k = 0 (parallel to the rows) it keeps a row or drops it.
    Bound left[4], right[4];
    int64_t flat[4], flatStep[4];
    int lefts = 0, rights = 0, flats = 0;
    for (int a = 0; a < n; ++a) {
      const int b = (a + 1) % n;
      const int64_t dx = px[b] - px[a], dy = py[b] - py[a];
      const int64_t bias = TopLeft(px[a], py[a], px[b], py[b], clockwise) ? 0 : -1;
      const int64_t c = sign * (dx * (2 * y0 + 1 - py[a]) - dy * (1 - px[a])) + bias, step = 2 * sign * dx;
      const int64_t k = -2 * sign * dy;
      if (k > 0) {
        left[lefts++] = Bound(c, step, k);
      } else if (k < 0) {
        right[rights++] = Bound(c, step, -k);
      } else {
        flat[flats] = c;
        flatStep[flats++] = step;
      }
    }
    for (int64_t y = y0; y < y1; ++y) {
      int64_t lo = x0, hi = x1;
      for (int i = 0; i < lefts; ++i) {
        lo = std::max(lo, -left[i].Floor());  // x ≥ −c / k
        left[i].Next();
      }
      for (int i = 0; i < rights; ++i) {
        hi = std::min(hi, right[i].Floor() + 1);  // x ≤ c / −k
        right[i].Next();
      }
      for (int i = 0; i < flats; ++i) {
        if (flat[i] < 0) hi = lo;
        flat[i] += flatStep[i];
      }
      if (lo < hi) coverSpan(lo, hi, y);  // inside the box: lo ≥ x0 ≥ bx0, hi ≤ x1 ≤ bx1
    }
  };
  auto area = [](const int64_t* px, const int64_t* py) {
    return (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
  };

  for (size_t t = 0; t < usable; t += 3) {
    int64_t px[3], py[3];
    for (int k = 0; k < 3; ++k) corner(t, k, px[k], py[k]);
    const int64_t a1 = area(px, py);
    if (t + 5 < usable && a1 != 0) {
      // The next triangle may be the other half of a quadrilateral (a cell of a mesh's grid): they
      // share an edge, run the other way in it (both wound alike).
      int64_t qx[3], qy[3];
      for (int k = 0; k < 3; ++k) corner(t + 3, k, qx[k], qy[k]);
      int i = -1, j = -1;
      for (int k = 0; k < 3 && i < 0; ++k)
        for (int m = 0; m < 3; ++m)
          if (px[k] == qx[(m + 1) % 3] && py[k] == qy[(m + 1) % 3] && px[(k + 1) % 3] == qx[m] &&
              py[(k + 1) % 3] == qy[m]) {
            i = k;
            j = m;
            break;
          }
      const int64_t a2 = area(qx, qy);
      if (i >= 0 && (a2 > 0) == (a1 > 0) && a2 != 0) {
        // The quadrilateral: T1's corners from the end of the shared edge round to its start,
        // then T2's corner across the edge.
        const int64_t quadX[4] = {px[(i + 1) % 3], px[(i + 2) % 3], px[i], qx[(j + 2) % 3]};
        const int64_t quadY[4] = {py[(i + 1) % 3], py[(i + 2) % 3], py[i], qy[(j + 2) % 3]};
        const int64_t left = std::min({quadX[0], quadX[1], quadX[2], quadX[3]});
        const int64_t right = std::max({quadX[0], quadX[1], quadX[2], quadX[3]});
        const int64_t low = std::min({quadY[0], quadY[1], quadY[2], quadY[3]});
        const int64_t high = std::max({quadY[0], quadY[1], quadY[2], quadY[3]});
        bool upright = true, convex = true;
        for (int k = 0; k < 4; ++k) {
          const int n = (k + 1) % 4, m = (k + 2) % 4;
          upright = upright && (quadX[k] == quadX[n] || quadY[k] == quadY[n]);
          const int64_t turn = (quadX[n] - quadX[k]) * (quadY[m] - quadY[n]) - (quadY[n] - quadY[k]) * (quadX[m] - quadX[n]);
          convex = convex && (a1 > 0 ? turn >= 0 : turn <= 0);
        }
        if (upright && convex && left < right && low < high) {
          // An upright rectangle takes exactly the pixels whose centres lie in it: no edges to walk.
          coverRows(left / 2, right / 2, low / 2, high / 2);
          t += 3;
          continue;
        }
        if (convex) {
          coverPolygon(quadX, quadY, 4, a1 > 0);
          t += 3;
          continue;
        }
      }
    }
    if (a1 != 0) coverPolygon(px, py, 3, a1 > 0);
  }

  // Runs of pixels covered the same number of times (once, in a proper mesh).
  constexpr uint64_t ONES = 0x0101010101010101ull;
  for (int y = 0; y < coverage.h; ++y) {
    const Uint8* counts = coverage.counts.data() + static_cast<size_t>(y) * static_cast<size_t>(coverage.w);
    const int w = coverage.w;
    int x = 0;
    while (x < w) {
      while (x + 8 <= w && Load8(counts + x) == 0) x += 8;
      while (x < w && counts[x] == 0) ++x;
      if (x >= w) break;
      const int from = x;
      const Uint8 times = counts[x];
      if (times == 1)
        while (x + 8 <= w && Load8(counts + x) == ONES) x += 8;
      while (x < w && counts[x] == times) ++x;
      runs.push_back({coverage.y0 + y, coverage.x0 + from, coverage.x0 + x, times});
    }
  }
}

void FillRasterCoverage(SDL_Surface* target, const CoverageRun* runs, size_t count, SDL_Color color) {
  if (!target || color.a == 0) return;
  const FillColor fill(color);
  const Uint32 opaque = Pack(color.r, color.g, color.b, color.a);
  for (size_t i = 0; i < count; ++i) {
    const CoverageRun& r = runs[i];
    if (r.y < 0 || r.y >= target->h || r.x0 < 0 || r.x1 > target->w) continue;  // not for this target
    Uint32* row = Row(target, r.y) + r.x0;
    for (int again = 0; again < r.times; ++again) FillSpan(row, r.x1 - r.x0, fill, opaque);
  }
}

void FillRasterTriangles(SDL_Surface* target, const SDL_Rect& clip, const Vector2* points, size_t pointCount,
                         const int* indices, size_t indexCount, SDL_Color color) {
  thread_local std::vector<CoverageRun> runs;
  RasterTriangleCoverage(target, clip, points, pointCount, indices, indexCount, runs);
  FillRasterCoverage(target, runs.data(), runs.size(), color);
}

void ComposeRasterRect(SDL_Surface* target, const SDL_Surface* source, const SDL_Rect& sourceRect, SDL_Point at,
                       SDL_Color m) {
  if (!target || !source || m.a == 0) return;
  const SDL_Rect whole{0, 0, source->w, source->h};
  SDL_Rect s;
  if (!SDL_IntersectRect(&whole, &sourceRect, &s)) return;
  const SDL_Rect bounds{0, 0, target->w, target->h};
  const SDL_Rect landing{at.x + s.x - sourceRect.x, at.y + s.y - sourceRect.y, s.w, s.h};
  SDL_Rect d;
  if (!SDL_IntersectRect(&bounds, &landing, &d)) return;
  for (int y = d.y; y < d.y + d.h; ++y) {
    const Uint32* from = Row(source, s.y + (y - landing.y)) + s.x + (d.x - landing.x);
    Uint32* to = Row(target, y) + d.x;
    for (int x = 0; x < d.w; ++x) {
      const Uint32 texel = from[x];
      // The layer's texel as a blend would use it (modulated, rounded down as SDL does) ...
      const Uint32 sa = Div255((texel >> 24) * m.a);
      if (sa == 0) continue;
      const float sr = static_cast<float>(Div255(((texel >> 16) & 0xff) * m.r));
      const float sg = static_cast<float>(Div255(((texel >> 8) & 0xff) * m.g));
      const float sb = static_cast<float>(Div255((texel & 0xff) * m.b));
      // ... laid over what is below it ("over" on premultiplied colour, stored straight).
      const Uint32 below = to[x];
      const float a = static_cast<float>(sa) / 255.f, da = static_cast<float>(below >> 24) / 255.f;
      const float keep = da * (1.f - a), outA = a + keep;
      auto channel = [&](float src, Uint32 dst) {
        return static_cast<Uint32>(std::lround((src * a + static_cast<float>(dst) * keep) / outA));
      };
      to[x] = Pack(std::min(255u, channel(sr, (below >> 16) & 0xff)), std::min(255u, channel(sg, (below >> 8) & 0xff)),
                   std::min(255u, channel(sb, below & 0xff)), static_cast<Uint32>(std::lround(outA * 255.f)));
    }
  }
}
