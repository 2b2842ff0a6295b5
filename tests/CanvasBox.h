#pragma once
// Where a node lies on the canvas, for layout checks: the box around its turned and scaled
// rectangle, lower left and upper right corners, and whether two such boxes overlap (touching edges
// do not).

#include <algorithm>

#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

struct CanvasBox {
  Vector2 lo, hi;

  static CanvasBox Of(const Node& node) {
    const auto corners = node.WorldCorners();
    CanvasBox box{corners[0], corners[0]};
    for (const Vector2& c : corners) {
      box.lo = {std::min(box.lo.x, c.x), std::min(box.lo.y, c.y)};
      box.hi = {std::max(box.hi.x, c.x), std::max(box.hi.y, c.y)};
    }
    return box;
  }
  float Width() const { return hi.x - lo.x; }
  float Height() const { return hi.y - lo.y; }
  bool Overlaps(const CanvasBox& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};
