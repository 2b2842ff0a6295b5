/*
 * Builds a rippling body as a triangle mesh, optionally widened and deepened, and cuts it to the
 * boxes of other nodes. LateUpdate decides whether the mesh is out of date, advances the wave and
 * rebuilds. PopulateMesh lays out the grid, cuts the bottom and neck shapes from it, and clips the
 * body itself last; it also records the rectangle and clip matrix that LateUpdate compares on
 * later frames. Draw paints the body first and the two shapes over it.
 */
#include "core/WavyImage.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace {

constexpr float PI = 3.14159265358979323846f;

// The axis terms get the tighter limit because they are multiplied by coordinates: an error of
// 1e-5 across 100 units already shifts a point by 1e-3.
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

// Both spaces are blended by the same t, which is exact because the map between them is affine, so
// no matrix is needed for a new corner.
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
    // An edge that changes side gains its crossing point: distances 3 and -1 give t = 0.75. The
    // signs differ here, so the divisor is never zero. A corner exactly on the line with an
    // outside neighbour can appear twice; ClipMesh drops the empty triangle that results.
    if ((sp >= 0.f) != (sq >= 0.f)) scratch.push_back(Between(p, q, sp / (sp - sq)));
  }
  poly.swap(scratch);
}

}  // namespace

void WavyImage::SetWaveStrength(float strength) {
  const float s = std::clamp(strength, 0.f, MAX_STRENGTH);
  // Compared after clamping, so pushing further against either end, as a resting unit does every
  // frame, causes no rebuild.
  if (s == m_WaveStrength) return;
  m_WaveStrength = s;
  m_strengthChanged = true;
  SetVerticesDirty();
}

// The sine is raised by 1, so the surface never dips below its flat height: strength 5 moves it
// between 0 and 10 units up.
float WavyImage::WaveOffset(float u) const {
  return m_WaveStrength * (1.f + std::sin(PI * (waveAnimationTime + u * static_cast<float>(m_WaveMultiplier))));
}

bool WavyImage::ClipChanged() {
  if (!m_clipRect) return m_hasClipMatrix;  // a cut was switched off
  // Measured relative to the clip node, so moving both nodes together leaves the matrix as it was
  // and needs no rebuild.
  const Affine2 m = m_clipRect->WorldMatrix().Inverse() * GetNode()->WorldMatrix();
  return !m_hasClipMatrix || !Near(m, m_clipMatrix);
}

void WavyImage::LateUpdate(const FrameTime& time) {
  const bool waving = m_WaveSegments >= 1 && m_WaveSpeed != 0.f && m_WaveStrength != 0.f;
  const Rect rect = GetNode()->LocalRect();
  if (!waving && !m_strengthChanged && rect == m_lastRect && !ClipChanged()) return;  // a flat body at rest
  // The phase counts half cycles, so a speed of 2 gives one full ripple per second. It stands
  // still on frames that return above.
  waveAnimationTime += (m_WaveSpeedIgnoresTimeScale ? time.unscaledDeltaTime : time.deltaTime) * m_WaveSpeed;
  Rebuild();
}

// Indexes the plain grid, so it must run before any clipping, and after the wave is applied so
// that the side pieces meet the rippled edge at its height.
void WavyImage::Extend(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) const {
  // The grid is (n + 1) × (n + 1) vertices, row by row from the bottom; each row gains a vertex far
  // out on either side at the height of its edge vertex, and the bottom row a copy far below.
  const int n = std::max(1, m_WaveSegments);
  const int cols = n + 1;
  auto at = [cols](int row, int col) { return row * cols + col; };
  std::vector<int> left(static_cast<size_t>(cols)), right(static_cast<size_t>(cols));
  for (int row = 0; row < cols; ++row) {
    // Copied by value, since the push_back calls below may move the vector's storage.
    const MeshVertex l = vertices[static_cast<size_t>(at(row, 0))];
    const MeshVertex r = vertices[static_cast<size_t>(at(row, n))];
    left[static_cast<size_t>(row)] = static_cast<int>(vertices.size());
    vertices.push_back({{rect.x - m_extendSides, l.position.y}, l.uv, l.color});
    right[static_cast<size_t>(row)] = static_cast<int>(vertices.size());
    vertices.push_back({{rect.x + rect.w + m_extendSides, r.position.y}, r.uv, r.color});
  }
  for (int row = 0; row < n; ++row) {
    const int l0 = left[static_cast<size_t>(row)], l1 = left[static_cast<size_t>(row + 1)];
    const int g0 = at(row, 0), g1 = at(row + 1, 0);
    indices.insert(indices.end(), {l0, g0, g1, l0, g1, l1});
    const int r0 = right[static_cast<size_t>(row)], r1 = right[static_cast<size_t>(row + 1)];
    const int h0 = at(row, n), h1 = at(row + 1, n);
    indices.insert(indices.end(), {h0, r0, r1, h0, r1, h1});
  }
  if (m_extendBelow <= 0.f) return;
  // The bottom edge, left to right, and its copy below.
  std::vector<int> edge;
  // The outer corners are included so the lower strip also runs beneath the side pieces: with n =
  // 2 there are 5 points and 4 quads.
  edge.push_back(left[0]);
  for (int col = 0; col <= n; ++col) edge.push_back(at(0, col));
  edge.push_back(right[0]);
  const int base = static_cast<int>(vertices.size());
  for (int e : edge) {
    const MeshVertex v = vertices[static_cast<size_t>(e)];
    vertices.push_back({{v.position.x, rect.y - m_extendBelow}, v.uv, v.color});
  }
  for (size_t i = 0; i + 1 < edge.size(); ++i) {
    const int a = base + static_cast<int>(i), b = a + 1, c = edge[i], d = edge[i + 1];
    indices.insert(indices.end(), {a, b, d, a, d, c});
  }
}

void WavyImage::PopulateMesh(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) {
  m_strengthChanged = false;
  m_lastRect = rect;
  BuildGrid(rect, m_WaveSegments, vertices, indices);  // N ≤ 0 gives the plain rectangle
  if (m_WaveSegments >= 1 && m_WaveStrength != 0.f) {
    for (auto& v : vertices)
      if (v.uv.y > 0.5f) v.position.y += WaveOffset(v.uv.x);
  }
  if (m_extendSides > 0.f || m_extendBelow > 0.f) Extend(rect, vertices, indices);

  m_hasClipMatrix = m_clipRect != nullptr;
  // Both shapes are cut from the unclipped mesh; the body's own clip below overwrites vertices and
  // indices, so it has to come last.
  CutToShape(m_bottomClip, m_bottomSprite, vertices, indices, m_bottomMesh);
  CutToShape(m_neckClip, m_neckSprite, vertices, indices, m_neckMesh);
  if (!m_clipRect) return;
  m_clipMatrix = m_clipRect->WorldMatrix().Inverse() * GetNode()->WorldMatrix();
  ClipMesh(m_clipMatrix, m_clipRect->LocalRect(), /*uvFromBox=*/false, vertices, indices);
}

void WavyImage::CutToShape(Node* clip, const Sprite& shape, const std::vector<MeshVertex>& vertices,
                           const std::vector<int>& indices, ShapedMesh& out) const {
  // Emptied first, so a shape without a node or a valid picture leaves no triangles and DrawShape
  // skips it.
  out.vertices.clear();
  out.indices.clear();
  if (!clip || !shape.IsValid()) return;
  out.vertices = vertices;
  out.indices = indices;
  const Affine2 toBox = clip->WorldMatrix().Inverse() * GetNode()->WorldMatrix();
  ClipMesh(toBox, clip->LocalRect(), /*uvFromBox=*/true, out.vertices, out.indices);
}

void WavyImage::ClipMesh(const Affine2& toBox, const Rect& box, bool uvFromBox, std::vector<MeshVertex>& vertices,
                         std::vector<int>& indices) {
  const float x0 = box.x, x1 = box.x + box.w, y0 = box.y, y1 = box.y + box.h;
  auto inside = [&](Vector2 p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
  // Kept inside 0 … 1: the software renderer drops a textured triangle that samples even a rounding
  // error outside its picture.
  auto boxUv = [&](Vector2 p) {
    return Vector2{box.w > 0.f ? std::clamp((p.x - x0) / box.w, 0.f, 1.f) : 0.f,
                   box.h > 0.f ? std::clamp((p.y - y0) / box.h, 0.f, 1.f) : 0.f};
  };

  std::vector<Vector2> clipped(vertices.size());
  bool all = true;
  // Starting from the opposite corners does not upset the test below: with every point left of the
  // box hi.x stays at x0, with every point right of it lo.x stays at x1, and both count as a miss.
  Vector2 lo{x1, y1}, hi{x0, y0};
  for (size_t i = 0; i < vertices.size(); ++i) {
    clipped[i] = toBox.Apply(vertices[i].position);
    all = all && inside(clipped[i]);
    lo = {std::min(lo.x, clipped[i].x), std::min(lo.y, clipped[i].y)};
    hi = {std::max(hi.x, clipped[i].x), std::max(hi.y, clipped[i].y)};
  }
  if (vertices.empty() || hi.x <= x0 || lo.x >= x1 || hi.y <= y0 || lo.y >= y1) {  // nothing reaches the box
    vertices.clear();
    indices.clear();
    return;
  }
  if (all) {  // the usual case at rest: nothing reaches past the glass
    if (uvFromBox)
      for (size_t i = 0; i < vertices.size(); ++i) vertices[i].uv = boxUv(clipped[i]);
    return;
  }

  std::vector<MeshVertex> outV;
  std::vector<int> outI;
  std::vector<ClipVertex> poly, scratch;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const size_t ia = static_cast<size_t>(indices[t]), ib = static_cast<size_t>(indices[t + 1]),
                 ic = static_cast<size_t>(indices[t + 2]);
    poly = {{vertices[ia], clipped[ia]}, {vertices[ib], clipped[ib]}, {vertices[ic], clipped[ic]}};
    if (!(inside(clipped[ia]) && inside(clipped[ib]) && inside(clipped[ic]))) {
      ClipAgainst(poly, scratch, [&](Vector2 p) { return p.x - x0; });
      if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](Vector2 p) { return x1 - p.x; });
      if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](Vector2 p) { return p.y - y0; });
      if (poly.size() >= 3) ClipAgainst(poly, scratch, [&](Vector2 p) { return y1 - p.y; });
      if (poly.size() < 3) continue;
    }
    // Each surviving polygon gets its own vertices, so corners are no longer shared between
    // triangles. A five-cornered one is fanned out as (0,1,2), (0,2,3), (0,3,4).
    const int base = static_cast<int>(outV.size());
    for (const auto& p : poly) {
      outV.push_back(p.v);
      if (uvFromBox) outV.back().uv = boxUv(p.clip);
    }
    // Slivers left by cutting (a corner on the cut line) are dropped: the software renderer pairs
    // neighbouring triangles into rectangles and a zero-area one throws the pairing off.
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) {
      const Vector2 a = poly[0].clip, b = poly[static_cast<size_t>(k)].clip, c = poly[static_cast<size_t>(k + 1)].clip;
      // The cross product is twice the area, so triangles under 0.00005 square units of the box's
      // space are skipped; their vertices stay, unreferenced.
      if (std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) < 1e-4f) continue;
      outI.insert(outI.end(), {base, base + k, base + k + 1});
    }
  }
  vertices.swap(outV);
  indices.swap(outI);
}

void WavyImage::Draw(DrawContext& context) {
  MeshWidget::Draw(context);
  const bool bottom = m_drawBottom && !m_bottomMesh.indices.empty();
  if (!bottom && m_neckMesh.indices.empty()) return;
  const Color color = DrawColor(context);
  if (color.a <= 0.f) return;
  if (bottom) DrawShape(context, m_bottomClip, m_bottomSprite, m_bottomMesh, color);
  // Reached with an empty neck mesh when the bottom alone is drawn; DrawShape returns at once
  // then.
  DrawShape(context, m_neckClip, m_neckSprite, m_neckMesh, color);
}

void WavyImage::DrawShape(DrawContext& context, Node* clip, const Sprite& shape, const ShapedMesh& mesh,
                          Color color) const {
  if (!clip || mesh.indices.empty()) return;
  // The shape's picture is drawn at its own size in the box, so rasterise it for that box.
  const Vector2 ps = context.renderer.PixelScale(clip->WorldMatrix());
  const Vector2 natural = shape.Size();
  const Rect box = clip->LocalRect();
  // The larger scale of the two axes is taken so that neither is rasterised too coarsely: a 100 by
  // 100 picture in a 200 by 150 box doubles the density.
  float ppu = std::max(ps.x, ps.y);
  if (natural.x > 0.f && natural.y > 0.f) ppu *= std::max(box.w / natural.x, box.h / natural.y);
  // Clipping moved no vertex out of this node's space, so the mesh is drawn with this node's world
  // matrix, not the clip node's.
  context.renderer.DrawTriangles(shape, ppu, context.world, mesh.vertices.data(), mesh.vertices.size(),
                                 mesh.indices.data(), mesh.indices.size(), color);
}
