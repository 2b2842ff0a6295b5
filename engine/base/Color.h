#pragma once
// An RGBA colour with float components in 0 … 1, the form every widget and tween works in.

#include <cstdint>
#include <string_view>

struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  float a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

  // 8-bit channels, as art tools and hex texts give them.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
  }

  constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }

  friend constexpr bool operator==(const Color&, const Color&) = default;

  static constexpr Color White() { return Color(1.f, 1.f, 1.f, 1.f); }
  static constexpr Color Black() { return Color(0.f, 0.f, 0.f, 1.f); }
  static constexpr Color Clear() { return Color(0.f, 0.f, 0.f, 0.f); }
};

// Component-wise linear blend; t = 0 gives a, t = 1 gives b.
constexpr Color Lerp(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// "RRGGBB" (no '#', either case) as an opaque colour; a text shorter than six characters is black
// and a character that is no hex digit counts as 0.
constexpr Color ColorFromHex(std::string_view hex) {
  if (hex.size() < 6) return Color::Black();
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  auto channel = [&](size_t i) { return static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])); };
  return Color::FromBytes(channel(0), channel(2), channel(4));
}
