/*
 * Evaluate clamps the progress and calls the curve that the enum's value selects in CURVES;
 * EaseName reads its name from the same entry.
 */
#include "engine/scene/Easing.h"

#include <cmath>

namespace {
constexpr float PI = 3.14159265358979323846f;
constexpr float BACK = 1.70158f;           // the usual overshoot of the back curves (about 10 %)
constexpr float BACK_IN_OUT = BACK * 1.525f;  // the in-out variant's, so each half overshoots alike

float Linear(float t) { return t; }
float InSine(float t) { return 1.f - std::cos(t * PI / 2.f); }
float OutSine(float t) { return std::sin(t * PI / 2.f); }
float InOutSine(float t) { return -(std::cos(PI * t) - 1.f) / 2.f; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1.f - (1.f - t) * (1.f - t); }
// The halves meet at 0.5: t = 0.25 gives 0.125, and t = 0.75 gives 1 - 0.5 × 0.5 / 2 = 0.875, its
// mirror image.
float InOutQuad(float t) { return t < 0.5f ? 2.f * t * t : 1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f) / 2.f; }
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) { const float u = 1.f - t; return 1.f - u * u * u; }
float InOutCubic(float t) {
  if (t < 0.5f) return 4.f * t * t * t;
  const float u = -2.f * t + 2.f;
  return 1.f - u * u * u / 2.f;
}
float InBack(float t) { return (BACK + 1.f) * t * t * t - BACK * t * t; }
float OutBack(float t) {
  const float u = t - 1.f;
  // u runs from -1 to 0, so near the end the positive square outweighs the negative cube: t = 0.5
  // gives 1 - 0.338 + 0.425 = 1.088.
  return 1.f + (BACK + 1.f) * u * u * u + BACK * u * u;
}
float InOutBack(float t) {
  if (t < 0.5f) {
    const float u = 2.f * t;
    return u * u * ((BACK_IN_OUT + 1.f) * u - BACK_IN_OUT) / 2.f;
  }
  const float u = 2.f * t - 2.f;
  return (u * u * ((BACK_IN_OUT + 1.f) * u + BACK_IN_OUT) + 2.f) / 2.f;
}

struct Curve {
  std::string_view name;
  float (*fn)(float);
};

// Indexed by the enum's value, so the entries must keep the order of Ease; the assertion below
// checks their number, not their order.
constexpr Curve CURVES[] = {
    {"Linear", Linear},     {"InSine", InSine},       {"OutSine", OutSine},   {"InOutSine", InOutSine},
    {"InQuad", InQuad},     {"OutQuad", OutQuad},     {"InOutQuad", InOutQuad}, {"InCubic", InCubic},
    {"OutCubic", OutCubic}, {"InOutCubic", InOutCubic}, {"InBack", InBack},   {"OutBack", OutBack},
    {"InOutBack", InOutBack},
};
static_assert(std::size(CURVES) == static_cast<size_t>(Ease::Count), "one table entry per curve");

const Curve& CurveOf(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  // Count and values outside the enum fall back to Linear; a negative one wraps to a huge index
  // and fails the same test.
  return i < std::size(CURVES) ? CURVES[i] : CURVES[0];
}
}  // namespace

float Evaluate(Ease ease, float t) {
  if (!(t > 0.f)) return 0.f;  // also catches NaN
  // The ends are constants, so rounding inside a curve cannot leave a finished tween slightly off
  // its target.
  if (t >= 1.f) return 1.f;
  return CurveOf(ease).fn(t);
}

std::string_view EaseName(Ease ease) { return CurveOf(ease).name; }
