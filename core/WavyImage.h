#pragma once
// The picture of one water body: a mesh filled with the water's colour whose upper half ripples.
// The top edge waves by s × (1 + sin(π (T + u M))) (s the strength 0 … 10, u the horizontal fraction,
// M half waves across, T the phase), and the body stretches between its middle and the top, so the
// lower half keeps its shape. A flat body (strength 0) is rebuilt only when something changes.
//
// The mesh can be cut to another node's rectangle (the glass column the water sits in), so water
// that stays level in a tilted cup never shows outside the glass. Owned by its node.

#include "engine/draw/MeshWidget.h"

class WavyImage : public MeshWidget {
 public:
  static constexpr float MAX_STRENGTH = 10.f;

  int m_WaveSegments = 8;                   // N, grid cells per side; 0 or less: a plain rectangle
  int m_WaveMultiplier = 2;                 // M, half waves across the width
  float m_WaveSpeed = 1.f;                  // phase units per second
  bool m_WaveSpeedIgnoresTimeScale = false;  // advance the phase on real time
  float waveAnimationTime = 0.f;            // the phase T; reset when a ripple starts
  // The rectangle the mesh is cut to (not owned; must outlive this widget or be cleared). The cut
  // follows both nodes as they move, turn or scale; nullptr: no cut.
  Node* m_clipRect = nullptr;
  // How far the body reaches beyond its rectangle, units: flat continuations of its sides and of
  // its bottom. Cut by the glass, they let a level surface in a tilted cup reach both walls and fill
  // the low corner; at rest the glass hides them.
  float m_extendSides = 0.f;
  float m_extendBelow = 0.f;
  // More places the body shows in, each another node's rectangle seen through the shape of a
  // picture (white where the glass holds water); both nodes not owned, like m_clipRect.
  // The glass's shaped bottom under the column: drawn only while m_drawBottom (a tilted cup, whose
  // level water runs into the bottom); at rest the unit's own bottom piece shows instead.
  Node* m_bottomClip = nullptr;
  Sprite m_bottomSprite;
  bool m_drawBottom = false;
  // A neck narrower than the column between the full line and the mouth (m_clipRect then ends at
  // the full line): where a tilted cup's level water or a full cup's ripple reaches, always drawn.
  Node* m_neckClip = nullptr;
  Sprite m_neckSprite;

  float WaveStrength() const { return m_WaveStrength; }
  // Clamped to 0 … MAX_STRENGTH; a change asks for a rebuild.
  void SetWaveStrength(float strength);

  // The height the top edge is raised at horizontal fraction u (0 … 1), for tests and the bubbles.
  float WaveOffset(float u) const;

 protected:
  void LateUpdate(const FrameTime& time) override;
  void PopulateMesh(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) override;
  void Draw(DrawContext& context) override;

 private:
  // The body's mesh cut to one shaped place, and that cut drawn.
  struct ShapedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
  };
  void CutToShape(Node* clip, const Sprite& shape, const std::vector<MeshVertex>& vertices,
                  const std::vector<int>& indices, ShapedMesh& out) const;
  void DrawShape(DrawContext& context, Node* clip, const Sprite& shape, const ShapedMesh& mesh, Color color) const;
  bool ClipChanged();
  void Extend(const Rect& rect, std::vector<MeshVertex>& vertices, std::vector<int>& indices) const;
  // Cuts the mesh to `box` (in the space `toBox` maps into); with `uvFromBox` the texture
  // coordinates become the position in the box, so a picture drawn over the box shapes it.
  static void ClipMesh(const Affine2& toBox, const Rect& box, bool uvFromBox, std::vector<MeshVertex>& vertices,
                       std::vector<int>& indices);
  float m_WaveStrength = 0.f;  // s
  bool m_strengthChanged = true;
  Rect m_lastRect{};
  bool m_hasClipMatrix = false;
  Affine2 m_clipMatrix;  // this node's local → the clip node's local, as last built
  ShapedMesh m_bottomMesh;
  ShapedMesh m_neckMesh;
};
