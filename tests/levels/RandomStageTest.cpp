/*
 * Checks the chain that turns a stage number into a board: the number picks a size class, the
 * class bounds the cup count, and the cup count fixes the colours and the target. The checks rest
 * on seeded Random objects: two started from one seed and stepped through the same calls must stay
 * in step, so adding or reordering draws in the generator changes what they compare. The
 * acceptance loop is judged from outside by LiteralHintSearch, which solves the laid-out boards
 * again within the same budget. The last test follows one known seed through the shuffle that
 * replaces an unsolvable board.
 */
#include "levels/RandomStage.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "levels/HintScript.h"
#include "levels/LiteralHintSearch.h"
#include "levels/StageLayout.h"

namespace {

TEST(RandomStage, SizeClassesFollowTheStageNumber) {
  struct Case {
    int stage;
    // Lowest cup count, upper bound (exclusive) and hidden flag, in that order.
    SizeClass expected;
  };
  // The cases sit on both sides of each change of range: stage 20 still draws from {6, 9} and
  // stage 21 starts {7, 9}. From stage 1 up, the hidden ones here are exactly the multiples of
  // five.
  const Case cases[] = {
      {1, {5, 6, false}},     {3, {5, 6, false}},     {4, {5, 6, false}},    {5, {5, 7, true}},
      {6, {5, 7, false}},     {7, {5, 7, false}},     {8, {6, 8, false}},    {10, {6, 8, true}},
      {12, {6, 8, false}},    {13, {6, 9, false}},    {20, {6, 9, true}},    {21, {7, 9, false}},
      {35, {7, 9, true}},     {36, {8, 10, false}},   {50, {8, 10, true}},   {51, {9, 11, false}},
      {70, {9, 11, true}},    {71, {9, 12, false}},   {80, {9, 12, true}},   {81, {10, 12, false}},
      {100, {10, 12, true}},  {101, {10, 13, false}}, {125, {10, 13, true}}, {126, {11, 13, false}},
      {150, {11, 13, true}},  {151, {12, 13, false}}, {155, {12, 13, true}}, {100000, {12, 13, true}},
      {0, {5, 6, false}},  // a fresh player before the first advance: never hidden below stage 5
  };
  for (const auto& c : cases) EXPECT_EQ(SizeClassFor(c.stage), c.expected) << "stage " << c.stage;
}

TEST(RandomStage, CupCountsAreDrawnFromTheWholeRange) {
  Random random(3);
  std::set<int> seen;
  // The upper bound is exclusive, so class {6, 9} must yield 6, 7 and 8 but never 9.
  for (int k = 0; k < 300; ++k) seen.insert(DrawCupCount(SizeClassFor(13), random));
  EXPECT_EQ(seen, (std::set<int>{6, 7, 8}));
}

TEST(RandomStage, TargetMoves) {
  // These pairs fit five moves for each cup beyond three, with a floor of 10: 12 cups give 5 * 9 =
  // 45, while 3 cups would give 0 and get 10.
  const std::pair<int, int> cases[] = {{3, 10}, {5, 10}, {6, 15}, {7, 20}, {10, 35}, {12, 45}};
  for (const auto& [cups, target] : cases) EXPECT_EQ(TargetMoveFor(cups), target) << cups;
}

TEST(RandomStage, ABoardHasFourOfEachColourAndNoCompleteCup) {
  Random random(11);
  for (int cups = 3; cups <= MAX_GENERATED_CUPS; ++cups) {
    for (int k = 0; k < 200; ++k) {
      const StageText board = BuildRandomBoard(cups, k % 2 == 1, random);
      ASSERT_EQ(board.cupCount, cups);
      ASSERT_EQ(board.targetMove, TargetMoveFor(cups));
      ASSERT_EQ(board.isHidden, k % 2 == 1);
      // Two cups stay free and each other cup holds one colour's worth of units: 12 cups mean 10
      // colours and 40 units.
      ASSERT_EQ(board.waterList.size(), static_cast<size_t>(4 * (cups - 2)));
      std::map<int, int> units;
      for (const int code : board.waterList) ++units[code];
      // Together with the range check below, this count proves that the codes are exactly 0 to
      // cups - 3, with none skipped.
      ASSERT_EQ(units.size(), static_cast<size_t>(cups - 2));
      for (const auto& [code, count] : units) {
        ASSERT_GE(code, 0);
        ASSERT_LT(code, cups - 2);
        ASSERT_EQ(count, 4);
      }
      const auto laid = LayOutWaters(board.waterList, board.cupCount, board.isHidden);
      ASSERT_TRUE(laid);
      for (int c = 0; c < cups; ++c) {
        const CupContents& cup = (*laid)[static_cast<size_t>(c)];
        ASSERT_EQ(cup.count, c < cups - 2 ? 4 : 0) << "the last two cups stay empty";
        if (cups == 3) continue;  // one colour: its only cup is necessarily complete
        // The count is tested first, so the units of the two empty cups are not compared.
        const bool complete = cup.count == 4 && std::all_of(cup.units.begin(), cup.units.end(),
                                                            [&](const LaidUnit& u) { return u.code == cup.units[0].code; });
        ASSERT_FALSE(complete) << "cup " << c << " starts complete";
      }
    }
  }
}

TEST(RandomStage, TheSameSeedBuildsTheSameBoard) {
  Random a(99);
  Random b(99);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(BuildRandomBoard(12, false, a), BuildRandomBoard(12, false, b));
  Random c(100);
  // By now a has built 21 boards and c none, so this sets a's next board against the first one of
  // another seed.
  EXPECT_NE(BuildRandomBoard(12, false, a).waterList, BuildRandomBoard(12, false, c).waterList);
}

TEST(RandomStage, StageThreeAndAChallengeBoard) {
  Random random(5);
  const StageText stage3 = BuildAcceptedStage(3, random);
  EXPECT_EQ(stage3.cupCount, 5);
  // Five cups leave three colours of four units each.
  EXPECT_EQ(stage3.waterList.size(), 12u);
  EXPECT_EQ(stage3.targetMove, 10);
  EXPECT_FALSE(stage3.isHidden);

  const StageText challenge = BuildRandomBoard(CHALLENGE_CUPS, false, random);
  EXPECT_EQ(challenge.cupCount, 12);
  EXPECT_EQ(challenge.waterList.size(), 40u);
  EXPECT_EQ(challenge.targetMove, 45);
  EXPECT_FALSE(challenge.isHidden);
}

TEST(RandomStage, RefusesCupCountsItCannotColour) {
  Random random(1);
  EXPECT_THROW(BuildRandomBoard(13, false, random), std::invalid_argument);
  EXPECT_THROW(BuildRandomBoard(1, false, random), std::invalid_argument);
  // Two cups are the smallest count accepted: no colours are left, so the board is empty rather
  // than refused.
  EXPECT_TRUE(BuildRandomBoard(2, false, random).waterList.empty());
}

TEST(RandomStage, TheMakerKeepsOnlyBoardsTheBudgetedSolverDecides) {
  // Every accepted board is decided by the plain budgeted search within its budget, and every board
  // built before it on the same seed was not: the acceptance loop rejects nothing else.
  int rejected = 0;
  for (const int stage : {3, 5, 60, 125, 151, 155}) {
    for (uint64_t seed = 0; seed < 8; ++seed) {
      Random random(seed * 1000 + static_cast<uint64_t>(stage));
      // Starts from the same seed as the maker's generator, to rebuild each board it tried.
      Random replay(seed * 1000 + static_cast<uint64_t>(stage));
      int tries = 0;
      const StageText accepted = BuildAcceptedStage(stage, random, &tries);
      const SizeClass sizeClass = SizeClassFor(stage);
      // Must come before any board is built: the maker draws the cup count once, then keeps it for
      // all its tries. Skipping this draw would put replay out of step.
      const int cups = DrawCupCount(sizeClass, replay);
      ASSERT_EQ(accepted.cupCount, cups);
      EXPECT_EQ(accepted.isHidden, sizeClass.hidden);
      // The tries include the accepted board, so three tries mean two rejections.
      rejected += tries - 1;
      for (int k = 1; k <= tries; ++k) {
        const StageText built = BuildRandomBoard(cups, sizeClass.hidden, replay);
        LiteralHintSearch plain;
        plain.SetCups(HintCupsFrom(*LayOutWaters(built.waterList, built.cupCount, built.isHidden)));
        plain.CheckLoop();
        if (k < tries) {
          // A search cut off by the budget leaves its counter at the budget; one that ended by
          // itself stays below it.
          EXPECT_GE(plain.checkLoop, HintScript::CHECK_LOOP_BUDGET) << "stage " << stage << " rejected a decided board";
        } else {
          EXPECT_EQ(built, accepted);
          EXPECT_LT(plain.checkLoop, HintScript::CHECK_LOOP_BUDGET);
        }
      }
    }
  }
  EXPECT_GT(rejected, 0) << "no board outran the budget; the loop was not exercised";
}

}  // namespace

// Seed 2038 is the first seed whose first 12-cup board has no solution at all (a rare board: about
// one in 32,000 generated is so): the game's generator shuffles it on instead of storing it.
TEST(RandomStage, ABoardProvedUnsolvableIsShuffledOnBeforeTheGameStoresIt) {
  constexpr uint64_t UNSOLVABLE_SEED = 2038;
  Random plain(UNSOLVABLE_SEED);
  const StageText unsolvable = BuildRandomBoard(12, false, plain);
  ASSERT_TRUE(ProvedUnsolvable(unsolvable));

  // Starting again from the same seed makes the first shuffle produce the unsolvable board, so a
  // different result can only come from shuffling on.
  Random game(UNSOLVABLE_SEED);
  const StageText stored = BuildSolvableBoard(12, false, game);
  EXPECT_FALSE(ProvedUnsolvable(stored));
  EXPECT_NE(stored.waterList, unsolvable.waterList);
  // Otherwise the same board: its size, its target, four of each colour, no complete cup.
  EXPECT_EQ(stored.cupCount, 12);
  EXPECT_EQ(stored.targetMove, 45);
  std::vector<int> a = stored.waterList, b = unsolvable.waterList;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  // Each run of four entries fills one cup, and the empty cups have no entries, so steps of four
  // visit each filled cup once.
  for (size_t g = 0; g < stored.waterList.size(); g += 4)
    EXPECT_FALSE(stored.waterList[g] == stored.waterList[g + 1] && stored.waterList[g] == stored.waterList[g + 2] &&
                 stored.waterList[g] == stored.waterList[g + 3]);

  // A board with a solution is taken as the shuffle left it, with the same draws as before.
  Random first(7), second(7);
  EXPECT_EQ(BuildSolvableBoard(12, false, first).waterList, BuildRandomBoard(12, false, second).waterList);
  // A board without a free cup cannot be sorted: proved so.
  EXPECT_TRUE(ProvedUnsolvable(StageText{{0, 1, 0, 1, 1, 0, 1, 0}, 10, 2, false}));
}
