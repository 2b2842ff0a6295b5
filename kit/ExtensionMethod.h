#pragma once
// Small value helpers the screens use everywhere: one-component changes of colours and vectors, a
// point at an angle, calendar-month arithmetic and random picks from a list. All static and pure
// except the random picks, which draw from Random::Current().

#include <optional>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/base/Vector.h"

class ExtensionMethod {
 public:
  ExtensionMethod() = delete;

  static constexpr Color SetR(Color org, float value) { org.r = value; return org; }
  static constexpr Color SetG(Color org, float value) { org.g = value; return org; }
  static constexpr Color SetB(Color org, float value) { org.b = value; return org; }
  static constexpr Color SetA(Color org, float value) { org.a = value; return org; }

  static constexpr Vector3 SetX(Vector3 org, float value) { org.x = value; return org; }
  static constexpr Vector3 SetY(Vector3 org, float value) { org.y = value; return org; }
  static constexpr Vector3 SetZ(Vector3 org, float value) { org.z = value; return org; }
  static constexpr Vector2 SetX(Vector2 org, float value) { org.x = value; return org; }
  static constexpr Vector2 SetY(Vector2 org, float value) { org.y = value; return org; }

  // org + (cos angle, sin angle) × distance; angle in radians. The 3D form keeps z.
  static Vector2 AngleDistance(Vector2 org, float angle, float distance);
  static Vector3 AngleDistance(Vector3 org, float angle, float distance);

  // Year and month written one after the other in plain decimal: March 2024 → 20243, Nov 2024 → 202411.
  static int GetYM(const DateTime& org);
  // Signed count of calendar months from `val` to `org`: positive when org lies in a later month,
  // 0 in the same month. Days and times do not matter (2024-01-31 against 2023-11-15 is 2).
  static int MonthDiff(const DateTime& org, const DateTime& val);

  // A uniformly drawn index of the list; −1 for an empty list.
  template <typename T>
  static int GetRandomIndex(const std::vector<T>& org) {
    if (org.empty()) return -1;
    return Random::Current().Range(0, static_cast<int>(org.size()));
  }
  // A uniformly drawn item (a copy), or nothing for an empty list.
  template <typename T>
  static std::optional<T> GetRandomItem(const std::vector<T>& org) {
    const int index = GetRandomIndex(org);
    if (index < 0) return std::nullopt;
    return org[static_cast<size_t>(index)];
  }
};
