#include "core/WavyImage.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace {

constexpr float PI = 3.14159265358979323846f;

bool Near(const Affine2& x, const Affine2& y) {
  constexpr float AXIS = 1e-5f, SHIFT = 1e-3f;
  return std::fabs(x.a - y.a) < AXIS && std::fabs(x.b - y.b) < AXIS && std::fabs(x.c - y.c) < AXIS &&
         std::fabs(x.d - y.d) < AXIS && std::fabs(x.tx - y.tx) < SHIFT && std::fabs(x.ty - y.ty) < SHIFT;
}

// A vertex being clipped: where it is in the mesh's own space, and where in the clip node's.
struct ClipVertex {
  MeshVertex v;
  Vector2 clip;
};

ClipVertex Between(const ClipVertex& p, const ClipVertex& q, float t) {
  ClipVertex r;
  r.v.position = Lerp(p.v.position, q.v.position, t);
  r.v.uv = Lerp(p.v.uv, q.v.uv, t);
  r.v.color = Lerp(p.v.color, q.v.color, t);
  r.clip = Lerp(p.clip, q.clip, t);
  return r;
}

// Keeps the part of `poly` where side(clip) >= 0 (Sutherland–Hodgman against one edge).
template <class Side>
void ClipAgainst(std::vector<ClipVertex>& poly, std::vector<ClipVertex>& scratch, Side side) {
  scratch.clear();
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const ClipVertex& p = poly[i];
    const ClipVertex& q = poly[(i + 1) % n];
    const float sp = side(p.clip), sq = side(q.clip);
    if (sp >= 0.f) scratch.push_back(p);
    if ((sp >= 0.f) != (sq >= 0.f)) scratch.push_back(Between(p, q, sp / (sp - sq)));
  }
  poly.swap(scratch);
}

}  // namespace

void WavyImage::SetWaveStrength(float strength) {
  const float s = std::clamp(strength, 0.f, MAX_STRENGTH);
  if (s == m_WaveStrength) return;
  m_WaveStrength = s;
  m_strengthChanged = true;
  SetVerticesDirty();
}

float WavyImage::WaveOffset(float u) const {
  return m_WaveStrength * (1.f + std::sin(PI * (waveAnimationTime + u * static_cast<float>(m_WaveMultiplier))));
}

bool WavyImage::ClipChanged() {
  if (!m_clipRect) return m_hasClipMatrix;  // a cut was switched off
  const Affine2 m = m_clipRect->WorldMatrix().Inverse() * GetNode()->WorldMatrix();
  return !m_hasClipMatrix || !Near(m, m_clipMatrix);
}

void WavyImage::LateUpdate(const FrameTime& time) {
  const bool waving = m_WaveSegments >= 1 && m_WaveSpeed != 0.f && m_WaveStrength != 0.f;
  const Rect rect = GetNode()->LocalRect();
  if (!waving && !m_strengthChanged && rect == m_lastRect && !ClipChanged()) return;  // a flat body at rest
  waveAnimationTime += (m_WaveSpeedIgnoresTimeScale ? time.unscaledDeltaTime : time.deltaTime) * m_WaveSpeed;
  Rebuild();
}

void WavyImage::PopulateMesh(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) {
  m_strengthChanged = false;
  m_lastRect = rect;
  BuildGrid(rect, m_WaveSegments, vertices, indices);  // N ≤ 0 gives the plain rectangle
  if (m_WaveSegments >= 1 && m_WaveStrength != 0.f) {
    for (auto& v : vertices)
      if (v.uv.y > 0.5f) v.position.y += WaveOffset(v.uv.x);
  }
  if (m_extendBelow > 0.f) {
    // One more row of cells under the grid's bottom row (its first n + 1 vertices).
    const int n = std::max(1, m_WaveSegments);
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i <= n; ++i) {
      const MeshVertex& top = vertices[static_cast<size_t>(i)];
      vertices.push_back({{top.position.x, rect.y - m_extendBelow}, {top.uv.x, 0.f}, top.color});
    }
    for (int i = 0; i < n; ++i) {
      const int a = base + i, b = a + 1, c = i, d = i + 1;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
  }

  m_hasClipMatrix = m_clipRect != nullptr;
  if (!m_clipRect) return;
  m_clipMatrix = m_clipRect->WorldMatrix().Inverse() * GetNode()->WorldMatrix();
  const Rect box = m_clipRect->LocalRect();
  const float x0 = box.x, x1 = box.x + box.w, y0 = box.y, y1 = box.y + box.h;
  auto inside = [&](Vector2 p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };

  std::vector<Vector2> clipped(vertices.size());
  bool all = true;
  for (size_t i = 0; i < vertices.size(); ++i) {
    clipped[i] = m_clipMatrix.Apply(vertices[i].position);
    all = all && inside(clipped[i]);
  }
  if (all) return;  // the usual case at rest: nothing reaches past the glass

  std::vector<MeshVertex> outV;
  std::vector<int> outI;
  std::vector<ClipVertex> poly, scratch;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
    const Vector2 &a = clipped[static_cast<size_t>(ia)], &b = clipped[static_cast<size_t>(ib)],
                  &c = clipped[static_cast<size_t>(ic)];
    if (inside(a) && inside(b) && inside(c)) {
      const int base = static_cast<int>(outV.size());
      outV.push_back(vertices[static_cast<size_t>(ia)]);
      outV.push_back(vertices[static_cast<size_t>(ib)]);
      outV.push_back(vertices[static_cast<size_t>(ic)]);
      outI.insert(outI.end(), {base, base + 1, base + 2});
      continue;
    }
    poly = {{vertices[static_cast<size_t>(ia)], a}, {vertices[static_cast<size_t>(ib)], b},
            {vertices[static_cast<size_t>(ic)], c}};
    ClipAgainst(poly, scratch, [&](Vector2 p) { return p.x - x0; });
    if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](Vector2 p) { return x1 - p.x; });
    if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](Vector2 p) { return p.y - y0; });
    if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](Vector2 p) { return y1 - p.y; });
    if (poly.size() < 3) continue;
    const int base = static_cast<int>(outV.size());
    for (const auto& p : poly) outV.push_back(p.v);
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) outI.insert(outI.end(), {base, base + k, base + k + 1});
  }
  vertices.swap(outV);
  indices.swap(outI);
}
