/*
 * Gives the game two small value types whose operators work component by component, so offsets and
 * scalings read as ordinary arithmetic. Everything except Length and the compound assignments is
 * constexpr and can form compile-time constants. Nothing here checks for a zero divisor, overflow
 * or NaN; callers guard against those.
 */
#pragma once
// Two- and three-component float vectors: positions, offsets and scales in design-canvas units.
// Plain values; the arithmetic here is what the game's screens and animations ask of them.

#include <cmath>

struct Vector2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // A zero s is not caught: with IEEE floats, (3, 0) / 0 gives (infinity, NaN).
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }

  float Length() const { return std::sqrt(x * x + y * y); }
  // Compares the floats exactly, with no tolerance, so values reached by different sums may be
  // unequal in the last bit; a NaN component makes a vector unequal even to itself.
  friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

  static constexpr Vector2 Zero() { return {0.f, 0.f}; }
  static constexpr Vector2 One() { return {1.f, 1.f}; }
};

struct Vector3 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
  // Explicit, so a Vector2 does not turn into a Vector3 unnoticed; XY() gives the pair back.
  constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.f) {}

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

  constexpr Vector2 XY() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  friend constexpr bool operator==(const Vector3&, const Vector3&) = default;

  static constexpr Vector3 Zero() { return {0.f, 0.f, 0.f}; }
  static constexpr Vector3 One() { return {1.f, 1.f, 1.f}; }
};

// Component-wise linear blend; t = 0 gives a, t = 1 gives b.
constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
