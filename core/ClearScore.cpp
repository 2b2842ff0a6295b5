/*
 * Rates a won board by its move count and prices the stars newly gained.
 */
#include "core/ClearScore.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {
constexpr std::array<int, 7> REACH_MILESTONES = {20, 50, 70, 100, 125, 150, 300};
}  // namespace

int ClearScoreFor(int targetMove, int moves) {
  const int64_t left = 2 * int64_t{targetMove} - moves;  // a stored target may be near the int limit
  if (left < targetMove / 2) return 1;
  if (left < targetMove) return 2;
  return 3;
}

int ClearGoldFor(int score, int newStars) {
  int gold = 0;
  // Score 3 with 2 new stars pays 20 + 30 = 50; with 0 new stars the loop never runs.
  for (int i = score - newStars; i <= score - 1; ++i) gold += 10 * (i + 1);
  return gold;
}

bool IsReachMilestone(int stage) {
  return std::find(REACH_MILESTONES.begin(), REACH_MILESTONES.end(), stage) != REACH_MILESTONES.end();
}
