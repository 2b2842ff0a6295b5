#include "core/ClearScore.h"

#include <gtest/gtest.h>

TEST(ClearScore, StarsFollowTheMovesAgainstTheTarget) {
  struct Case {
    int target, moves, stars;
  };
  const Case cases[] = {
      {10, 1, 3},  {10, 10, 3}, {10, 11, 2}, {10, 15, 2}, {10, 16, 1}, {10, 20, 1}, {10, 45, 1},
      {7, 7, 3},   {7, 8, 2},   {7, 11, 2},  {7, 12, 1},  {7, 100, 1}, {45, 45, 3}, {45, 68, 2},
      {45, 69, 1}, {15, 23, 2}, {15, 24, 1},
      // A stored target near the int limit: twice it no longer fits int32.
      {1 << 30, 5, 3}, {1 << 30, 1610612736, 2}, {2147483647, 2147483647, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClearScoreFor(c.target, c.moves), c.stars) << "T = " << c.target << ", " << c.moves << " moves";
}

TEST(ClearScore, GoldIsPaidOnlyForTheStarsNewlyEarned) {
  struct Case {
    int score, newStars, gold;
  };
  const Case cases[] = {
      {3, 3, 60},  // a first clear with three stars
      {2, 2, 30},  // a first clear with two
      {1, 1, 10},  // one
      {3, 2, 50},  // from one star to three
      {3, 1, 30},  // from two to three
      {2, 1, 20},  // from one to two
      {3, 0, 0},   // a repeat without improvement
      {1, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClearGoldFor(c.score, c.newStars), c.gold) << c.newStars << " new of " << c.score;
}

TEST(ClearScore, MilestonesAreTheListedStagesOnly) {
  for (int stage : {20, 50, 70, 100, 125, 150, 300}) EXPECT_TRUE(IsReachMilestone(stage)) << stage;
  for (int stage : {0, 1, 19, 21, 49, 51, 200, 301}) EXPECT_FALSE(IsReachMilestone(stage)) << stage;
}
