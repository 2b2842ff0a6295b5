#pragma once
// An axis-aligned rectangle: (x, y) is its lower-left corner, y grows upward like the canvas.

#include <algorithm>

#include "engine/base/Vector.h"

struct Rect {
  float x = 0.f;
  float y = 0.f;
  float w = 0.f;
  float h = 0.f;

  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + w, y + h}; }
  constexpr Vector2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr Vector2 Size() const { return {w, h}; }
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  // The point at normalised position (u, v): (0, 0) lower left, (1, 1) upper right.
  constexpr Vector2 PointAt(Vector2 uv) const { return {x + w * uv.x, y + h * uv.y}; }

  static Rect FromMinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
  Rect Intersect(const Rect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
