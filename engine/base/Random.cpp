/*
 * Draws integers and floats from one 64-bit Mersenne Twister, so the order of calls decides which
 * values a seed yields.
 */
#include "engine/base/Random.h"

Random::Random() : m_engine(std::random_device{}()) {}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: Range(2, 5) draws 2, 3 or 4.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(m_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw on the closed interval: map 53 random bits onto [0, 1] inclusive.
  const double unit = static_cast<double>(m_engine() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

ServiceSlot<Random>& Random::Slot() {
  static ServiceSlot<Random> slot([] { return std::make_unique<Random>(); });
  return slot;
}
