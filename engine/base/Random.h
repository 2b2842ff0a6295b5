#pragma once
// Uniform random numbers for the game. Everything random goes through Random::Current() (a service
// slot, engine/base/Service.h), which is seeded from the system at start and which tests reseed (or
// replace) to replay a session exactly.

#include <cstdint>
#include <random>

#include "engine/base/Service.h"

class Random {
 public:
  explicit Random(uint64_t seed) : m_engine(seed) {}
  Random();  // seeded from the system
  virtual ~Random() = default;

  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  virtual float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float Value() { return Range(0.f, 1.f); }

  void Seed(uint64_t seed) { m_engine.seed(seed); }

  // The generator the program uses (not owned when set); nullptr restores the default one.
  static Random& Current() { return Slot().Current(); }
  static void SetCurrent(Random* random) { Slot().Install(random); }
  static ServiceSlot<Random>& Slot();

 private:
  std::mt19937_64 m_engine;
};
