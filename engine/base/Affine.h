#pragma once
// A 2D affine transform (rotation, scale, translation) as the node tree composes them. Column form:
// a point p maps to (a·x + c·y + tx, b·x + d·y + ty). Plain value.

#include <cmath>

#include "engine/base/Vector.h"

struct Affine2 {
  float a = 1.f, b = 0.f;  // image of the x axis
  float c = 0.f, d = 1.f;  // image of the y axis
  float tx = 0.f, ty = 0.f;

  // Translate · rotate (degrees, counter-clockwise) · scale, the order a node applies its own parts in.
  static Affine2 Trs(Vector2 translation, float degrees, Vector2 scale) {
    const float r = degrees * (3.14159265358979323846f / 180.f);
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
  }

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  float Determinant() const { return a * d - b * c; }

  // The identity when the transform is degenerate (a zero scale), so callers never divide by zero.
  Affine2 Inverse() const {
    const float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }

  // Rotation in degrees (−180 … 180] and scale of a transform without skew.
  float RotationDegrees() const { return std::atan2(b, a) * (180.f / 3.14159265358979323846f); }
  Vector2 Scale() const {
    const float sx = std::sqrt(a * a + b * b);
    return {sx, sx > 0.f ? Determinant() / sx : 0.f};
  }
  // True when the x and y axes stay parallel to the screen's (no rotation; mirroring allowed).
  bool IsAxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};
