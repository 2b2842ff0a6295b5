/*
 * Computes offsets for punch and shake motions from a plain progress u. A punch is a pure formula,
 * while a shake interpolates with ShakeOffset between random points that ShakePoints drew
 * beforehand. Both are zero at u = 0 and u = 1.
 */
#include "engine/scene/TweenMath.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace {
constexpr float TWO_PI = 6.28318530717958647692f;
constexpr float DEG = 3.14159265358979323846f / 180.f;

float PunchShape(float u, float duration, int vibrato, float elasticity) {
  // The negated test also turns a NaN progress into 0.
  if (!(u > 0.f) || u >= 1.f) return 0.f;
  // At least one full swing; vibrato 10 over 0.3 s gives 3.
  const float n = std::max(1.f, static_cast<float>(vibrato) * duration);
  const float s = std::sin(TWO_PI * n * u);
  const float w = s >= 0.f ? s : elasticity * s;
  return (1.f - u) * w;
}
}  // namespace

Vector2 PunchOffset(Vector2 strength, float u, float duration, int vibrato, float elasticity) {
  return strength * PunchShape(u, duration, vibrato, elasticity);
}

float PunchOffset(float strength, float u, float duration, int vibrato, float elasticity) {
  return strength * PunchShape(u, duration, vibrato, elasticity);
}

std::vector<Vector2> ShakePoints(Vector2 strength, float duration, int vibrato, float randomness, bool fadeOut,
                                 Random& random) {
  // Vibrato 10 over 0.4 s gives 4 segments and 5 points, the first and last staying zero.
  const int k = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
  std::vector<Vector2> points(static_cast<size_t>(k) + 1, Vector2{});
  float theta = random.Range(0.f, 360.f);
  for (int i = 1; i < k; ++i) {
    // Half a turn plus jitter throws each point roughly opposite the previous one.
    if (i > 1) theta += 180.f + random.Range(-randomness, randomness);
    const float amp = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(k) : 1.f;
    points[static_cast<size_t>(i)] = {std::cos(theta * DEG) * strength.x * amp, std::sin(theta * DEG) * strength.y * amp};
  }
  return points;
}

Vector2 ShakeOffset(const std::vector<Vector2>& points, float u) {
  if (points.size() < 2 || !(u > 0.f)) return {};
  const size_t k = points.size() - 1;
  const float f = u * static_cast<float>(k);
  const size_t i = static_cast<size_t>(f);
  // From u = 1 on, points[i + 1] would lie past the end.
  if (i >= k) return points[k];
  return Lerp(points[i], points[i + 1], f - static_cast<float>(i));
}
