/*
 * Draws random ints and floats from an engine seeded by std::random_device, and hands out a
 * process-wide instance that SetCurrent can replace, with null bringing back the built-in one.
 */
#include "engine/Random.h"

namespace {
Random* g_random = nullptr;
}

Random::Random() : m_engine(std::random_device{}()) {}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(m_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw on the closed interval: map 53 random bits onto [0, 1] inclusive.
  const double unit = static_cast<double>(m_engine() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

Random& Random::Current() {
  static Random system;
  return g_random ? *g_random : system;
}

void Random::SetCurrent(Random* random) { g_random = random; }
