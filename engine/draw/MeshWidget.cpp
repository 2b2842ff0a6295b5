/*
 * Turns the node's rectangle into a triangle mesh and hands it to the renderer. Draw reuses the
 * built mesh until SetVerticesDirty is called or the rectangle changes, so a PopulateMesh override
 * that depends on anything else, such as time, needs SetVerticesDirty whenever that changes.
 */
#include "engine/draw/MeshWidget.h"

#include <algorithm>

#include "engine/scene/Node.h"

void MeshWidget::BuildGrid(const Rect& rect, int segments, std::vector<MeshVertex>& vertices,
                           std::vector<int>& indices) {
  vertices.clear();
  indices.clear();
  const int n = std::max(1, segments);
  vertices.reserve(static_cast<size_t>((n + 1) * (n + 1)));
  for (int j = 0; j <= n; ++j) {
    const float v = static_cast<float>(j) / n;
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / n;
      vertices.push_back({{rect.x + rect.w * u, rect.y + rect.h * v}, {u, v}, Color::White()});
    }
  }
  indices.reserve(static_cast<size_t>(n * n * 6));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // a starts the cell and a row holds n + 1 vertices: with n = 2, cell i = 1, j = 1 has a = 4,
      // b = 5, c = 7, d = 8.
      const int a = j * (n + 1) + i, b = a + 1, c = a + (n + 1), d = c + 1;
      indices.insert(indices.end(), {a, b, d, a, d, c});
    }
  }
}

void MeshWidget::PopulateMesh(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) {
  BuildGrid(rect, m_gridSegments, vertices, indices);
}

void MeshWidget::Rebuild() {
  const Rect r = GetNode() ? GetNode()->LocalRect() : Rect{};
  PopulateMesh(r, m_vertices, m_indices);
  m_builtFor = r;
  m_dirty = false;
  ++m_rebuilds;
}

void MeshWidget::Draw(DrawContext& ctx) {
  const Color color = DrawColor(ctx);
  if (color.a <= 0.f) return;
  const Rect r = GetNode()->LocalRect();
  if (m_dirty || !(r == m_builtFor)) Rebuild();
  float ppu = 1.f;
  if (m_sprite.IsValid()) {
    const Vector2 natural = m_sprite.Size();
    const Vector2 ps = ctx.renderer.PixelScale(ctx.world);
    // The axis stretched more sets the raster's detail: a 100 × 50 sprite covering 200 × 200
    // pixels asks for max(2, 4) = 4.
    if (natural.x > 0.f && natural.y > 0.f) ppu = std::max(r.w * ps.x / natural.x, r.h * ps.y / natural.y);
  }
  ctx.renderer.DrawTriangles(m_sprite, ppu, ctx.world, m_vertices.data(), m_vertices.size(), m_indices.data(),
                             m_indices.size(), color);
}
