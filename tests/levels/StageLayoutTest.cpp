#include "levels/StageLayout.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Each cup's codes, bottom first, with a '?' mark kept apart as hidden flags.
std::vector<std::vector<int>> Codes(const std::vector<CupContents>& cups) {
  std::vector<std::vector<int>> out;
  for (const auto& cup : cups) {
    std::vector<int> codes;
    for (int i = 0; i < cup.count; ++i) codes.push_back(cup.units[i].code);
    out.push_back(codes);
  }
  return out;
}

TEST(StageLayout, ConsumesTheListFromItsEndFourPerCup) {
  struct Case {
    std::vector<int> waters;
    int cupCount;
    std::vector<std::vector<int>> cups;
  };
  const Case cases[] = {
      // cup 0 takes the last four entries, bottom first; the last cups of a short list stay empty
      {{8, 8, 8, 8, 4, 5, 6, 7, 0, 1, 2, 3}, 5, {{3, 2, 1, 0}, {7, 6, 5, 4}, {8, 8, 8, 8}, {}, {}}},
      // -1 counts as a position but places nothing: the cup closes up from the bottom
      {{5, -1, 3, 7}, 1, {{7, 3, 5}}},
      {{-1, -1, -1, -1}, 2, {{}, {}}},
      // entries before the last cupCount × 4 are never read
      {{9, 9, 1, 2, 3, 4}, 1, {{4, 3, 2, 1}}},
      // a list ending mid-cup
      {{1, 2, 3, 4, 5, 6}, 2, {{6, 5, 4, 3}, {2, 1}}},
      {{}, 3, {{}, {}, {}}},
  };
  for (const auto& c : cases) {
    const auto cups = LayOutWaters(c.waters, c.cupCount, false);
    ASSERT_TRUE(cups);
    EXPECT_EQ(Codes(*cups), c.cups);
  }
}

TEST(StageLayout, HiddenOnlyBelowTheTopSlot) {
  const auto cups = LayOutWaters({0, 1, 2, 3, -1, 5, 6, 7}, 2, true);
  ASSERT_TRUE(cups);
  const auto& full = (*cups)[0];  // 7, 6, 5 and nothing: three units, all below slot 3
  EXPECT_EQ(full.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(full.units[i].hidden);
  const auto& second = (*cups)[1];
  EXPECT_EQ(second.count, 4);
  EXPECT_TRUE(second.units[0].hidden && second.units[1].hidden && second.units[2].hidden);
  EXPECT_FALSE(second.units[3].hidden);

  const auto visible = LayOutWaters({0, 1, 2, 3}, 1, false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE((*visible)[0].units[i].hidden);
}

TEST(StageLayout, RefusesBoardsItCannotLayOut) {
  EXPECT_FALSE(LayOutWaters({1, 2, 3, 4}, 0, false));
  EXPECT_FALSE(LayOutWaters({1, 2, 3, 4}, MAX_CUPS + 1, false));
  EXPECT_TRUE(LayOutWaters({1, 2, 3, 4}, MAX_STAGE_CUPS + 1, false));  // the largest stage with its added cup
  EXPECT_FALSE(LayOutWaters({1, 2, 3, 12}, 1, false));
  EXPECT_FALSE(LayOutWaters({-2}, 1, false));
  EXPECT_TRUE(LayOutWaters({42, 1, 2, 3, 4}, 1, false));  // 42 is before the part that is read
}

}  // namespace
