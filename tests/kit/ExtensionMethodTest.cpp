/*
 * Checks small value helpers: component setters, offsets by angle and distance, month arithmetic
 * and random picks from a list. Most tests compare results with a table of expected values and
 * need no setup. The random test is the exception, as it relies on the current generator, which
 * SeededRandom installs for the length of its scope.
 */
#include "kit/ExtensionMethod.h"

#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

namespace {

// Installs a seeded generator for one test, also when an assertion ends the test early.
struct SeededRandom {
  explicit SeededRandom(uint64_t seed) : random(seed) { Random::SetCurrent(&random); }
  // Runs before the member is destroyed, so the current generator never points at a dead object.
  // It sets null and does not restore an earlier generator, so two of these must not overlap.
  ~SeededRandom() { Random::SetCurrent(nullptr); }
  Random random;
};

TEST(ExtensionMethod, ComponentSettersChangeOneComponent) {
  const Color c(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(ExtensionMethod::SetR(c, 1.f), Color(1.f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(ExtensionMethod::SetG(c, 1.f), Color(0.1f, 1.f, 0.3f, 0.4f));
  EXPECT_EQ(ExtensionMethod::SetB(c, 1.f), Color(0.1f, 0.2f, 1.f, 0.4f));
  EXPECT_EQ(ExtensionMethod::SetA(c, 0.f), Color(0.1f, 0.2f, 0.3f, 0.f));
  const Vector3 v(1.f, 2.f, 3.f);
  EXPECT_EQ(ExtensionMethod::SetX(v, 9.f), Vector3(9.f, 2.f, 3.f));
  EXPECT_EQ(ExtensionMethod::SetY(v, 9.f), Vector3(1.f, 9.f, 3.f));
  EXPECT_EQ(ExtensionMethod::SetZ(v, 9.f), Vector3(1.f, 2.f, 9.f));
  EXPECT_EQ(ExtensionMethod::SetX(Vector2(1.f, 2.f), 9.f), Vector2(9.f, 2.f));
  EXPECT_EQ(ExtensionMethod::SetY(Vector2(1.f, 2.f), 9.f), Vector2(1.f, 9.f));
}

TEST(ExtensionMethod, AngleDistanceUsesRadians) {
  struct Case {
    float angle;
    Vector2 expected;
  };
  const float pi = std::numbers::pi_v<float>;
  // Angle 0 points along +x and angles grow towards +y: from (10, 5), pi / 2 at distance 2 gives
  // (10, 7). The tolerance is needed because pi is rounded in a float.
  for (const auto& c : {Case{0.f, {12.f, 5.f}}, Case{pi / 2, {10.f, 7.f}}, Case{pi, {8.f, 5.f}}, Case{-pi / 2, {10.f, 3.f}}}) {
    const Vector2 p = ExtensionMethod::AngleDistance(Vector2(10.f, 5.f), c.angle, 2.f);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.angle;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.angle;
  }
  const Vector3 q = ExtensionMethod::AngleDistance(Vector3(0.f, 0.f, 4.f), pi / 4, std::sqrt(2.f));
  EXPECT_NEAR(q.x, 1.f, 1e-5f);
  EXPECT_NEAR(q.y, 1.f, 1e-5f);
  EXPECT_EQ(q.z, 4.f);
}

TEST(ExtensionMethod, YearMonthAndMonthDifference) {
  // The month follows the year without padding, so March 2024 is 20243 and November 202411. Such
  // keys identify a month but do not sort by date.
  EXPECT_EQ(ExtensionMethod::GetYM(DateTime{2024, 3, 15}), 20243);
  EXPECT_EQ(ExtensionMethod::GetYM(DateTime{2024, 11, 1}), 202411);
  EXPECT_EQ(ExtensionMethod::GetYM(DateTime{2024, 1, 31, 23, 59}), 20241);

  struct Case {
    DateTime org, val;
    int months;
  };
  // The result is the first date minus the second in calendar months, ignoring days and times.
  // January 2025 against December 2022 gives 3 * 12 + (1 - 12) = 25.
  const Case cases[] = {
      {{2024, 1, 31}, {2023, 11, 15}, 2},
      {{2023, 11, 15}, {2024, 1, 31}, -2},
      {{2024, 3, 1}, {2024, 3, 31, 23, 59, 59}, 0},
      {{2024, 3, 31, 23, 59, 59}, {2024, 3, 1}, 0},
      {{2024, 3, 1}, {2024, 2, 29, 23, 59, 59}, 1},  // one second apart, different months
      {{2024, 12, 31}, {2024, 1, 1}, 11},
      {{2025, 1, 1}, {2022, 12, 31}, 25},
      {{2024, 2, 29}, {2024, 5, 31}, -3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtensionMethod::MonthDiff(c.org, c.val), c.months) << c.org.ToString() << " vs " << c.val.ToString();
}

TEST(ExtensionMethod, RandomPicksCoverTheListAndHandleEmptyLists) {
  // The fixed seed makes the 400 draws the same on every run, so the coverage checks cannot fail
  // by chance.
  SeededRandom seeded(3);
  const std::vector<std::string> items{"a", "b", "c", "d"};
  std::set<int> indices;
  std::set<std::string> picked;
  for (int n = 0; n < 400; ++n) {
    const int i = ExtensionMethod::GetRandomIndex(items);
    ASSERT_GE(i, 0);
    ASSERT_LT(i, 4);
    indices.insert(i);
    picked.insert(*ExtensionMethod::GetRandomItem(items));
  }
  EXPECT_EQ(indices.size(), 4u);
  EXPECT_EQ(picked.size(), 4u);
  const std::vector<int> empty;
  EXPECT_EQ(ExtensionMethod::GetRandomIndex(empty), -1);
  EXPECT_FALSE(ExtensionMethod::GetRandomItem(empty));
}

}  // namespace
