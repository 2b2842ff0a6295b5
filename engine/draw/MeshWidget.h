#pragma once
// A picture drawn as a triangle mesh (SDL_RenderGeometry): by default an N × N grid of cells over the
// node's rectangle with texture coordinates spread the same way, which subclasses (a wavy water
// body) reshape in PopulateMesh. Owned by its node. Does not take taps by default.

#include <vector>

#include "engine/draw/Renderer.h"
#include "engine/draw/Sprite.h"

class MeshWidget : public Graphic {
 public:
  MeshWidget() { m_raycastTarget = false; }

  Sprite m_sprite;         // invalid: the mesh is filled with m_color
  int m_gridSegments = 1;  // N; 0 or less draws a plain rectangle (two triangles)

  // Rebuilds the mesh now (PopulateMesh with the current rectangle) and counts the rebuild.
  void Rebuild();
  // Asks for a rebuild before the next draw.
  void SetVerticesDirty() { m_dirty = true; }
  int RebuildCount() const { return m_rebuilds; }
  const std::vector<MeshVertex>& Vertices() const { return m_vertices; }
  const std::vector<int>& Indices() const { return m_indices; }

  // (N + 1) × (N + 1) vertices row by row from the bottom, two triangles per cell; N ≤ 0 gives the
  // four corners and two triangles.
  static void BuildGrid(const Rect& rect, int segments, std::vector<MeshVertex>& vertices, std::vector<int>& indices);

  void Draw(DrawContext& context) override;

 protected:
  virtual void PopulateMesh(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices);

 private:
  std::vector<MeshVertex> m_vertices;
  std::vector<int> m_indices;
  Rect m_builtFor{};
  bool m_dirty = true;
  int m_rebuilds = 0;
};
