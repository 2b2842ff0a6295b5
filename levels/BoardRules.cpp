#include "levels/BoardRules.h"

#include <cstdint>

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
}  // namespace

Color HexStrToColor(std::string_view hex) {
  if (hex.size() < 6) return Color::Black();
  auto channel = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
  return Color::FromBytes(channel(0), channel(2), channel(4));
}
