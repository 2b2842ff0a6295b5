#pragma once
// Places the active children of its node side by side (a row) or one under another (a column), in
// sibling order, with padding and spacing, aligned at the start, centre or end of the run and, across
// it, at the top, middle or bottom of a row or the left, centre or right of a column. Children keep their own sizes; they are anchored at the node's upper-left
// corner, so a child's anchored x is its pivot's distance from the left edge (rows). Rebuilt every
// frame after the updates, or at once with Rebuild() (after moving a child in, to read its place).
// Owned by its node.

#include "engine/scene/Component.h"

class LayoutGroup : public Component {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Align { Start, Center, End };

  Axis m_axis = Axis::Horizontal;
  Align m_align = Align::Center;
  Align m_crossAlign = Align::Center;  // Start: a row's top, a column's left edge
  float m_spacing = 0.f;
  float m_paddingLeft = 0.f, m_paddingRight = 0.f, m_paddingTop = 0.f, m_paddingBottom = 0.f;

  void Rebuild();

 protected:
  void OnEnable() override { Rebuild(); }
  void LateUpdate(const FrameTime&) override { Rebuild(); }
};
