// HintScript against the plain recursive search, board by board: the same result, the same first
// solution, the same counters, on thousands of seeded boards of every size class, hidden and not,
// as laid out and after some random pours, with two empty cups and with one, including boards
// without a solution, budgeted runs and cancelled searches.

#include <cstdio>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "levels/HintBoards.h"
#include "levels/HintScript.h"
#include "levels/LiteralHintSearch.h"

namespace {

constexpr int BOARDS_PER_CLASS = 2000;
constexpr int MAX_RANDOM_POURS = 12;    // every second board is played this far at most first
constexpr int64_t PLAIN_STEP_CAP = 60000;  // the plain search gives up beyond this (a few ms)

struct Tally {
  int boards = 0;
  int solved = 0;
  int failed = 0;
  int tooSlow = 0;        // compared on the budgeted counter only
  int budgetSpent = 0;
  int plainCleanUpBroken = 0;  // the plain clean-up no longer replays; HintScript keeps the pair
  int cancelled = 0;
};

// The plain clean-up: every A → B directly followed by B → A loses its first half.
std::vector<HintMove> PlainCleanUp(const std::vector<HintMove>& raw) {
  LiteralHintSearch plain;
  plain.m_moves = raw;
  plain.CleanUp();
  return plain.m_moves;
}

class HintScriptDifferential : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(HintScriptDifferential, AgreesWithThePlainSearch) {
  const auto [cups, hidden] = GetParam();
  Random random(static_cast<uint64_t>(1000 * cups + (hidden ? 500 : 0)));
  Tally tally;

  for (int b = 0; b < BOARDS_PER_CLASS; ++b) {
    // By fours: as laid out, after random pours, with one empty cup, and that after random pours.
    const auto board = GeneratedBoard(cups, hidden, random, b % 2 ? MAX_RANDOM_POURS : 0, b % 4 >= 2);
    SCOPED_TRACE("board " + std::to_string(b));
    ++tally.boards;

    // The hint search, counting as with a progress text; the plain one keeps its path uncleaned.
    LiteralHintSearch plain;
    plain.SetCups(board);
    plain.isOptimized = true;
    plain.m_stepCap = PLAIN_STEP_CAP;
    plain.GetHint();

    HintScript hint;
    hint.m_txtLoop = [](const std::string&) {};
    hint.SetCups(board);
    ASSERT_EQ(hint.isSorted, IsBoardSorted(board));
    hint.Solve();

    if (plain.m_gaveUp) {
      ++tally.tooSlow;
    } else {
      ASSERT_EQ(hint.isSorted, plain.isSorted);
      ASSERT_EQ(hint.checkLoop, plain.checkLoop);
      if (plain.isSorted) {
        ++tally.solved;
        // The search path itself plays exactly as the game pours.
        std::vector<HintCup> replay = board;
        for (const auto& move : plain.m_moves)
          ASSERT_EQ(HintScript::GamePour(replay, move.moveFrom, move.moveTo), move.depth);
        const auto plainCleaned = PlainCleanUp(plain.m_moves);
        if (HintScript::Replays(board, plainCleaned)) {
          ASSERT_EQ(hint.m_moves, plainCleaned);
        } else {
          ++tally.plainCleanUpBroken;
          ASSERT_EQ(hint.m_moves, HintScript::CleanUp(board, plain.m_moves));
        }
        ASSERT_TRUE(HintScript::Replays(board, hint.m_moves));
      } else {
        ++tally.failed;
        ASSERT_TRUE(hint.m_moves.empty());
        ASSERT_TRUE(hint.GetNextMove(true).isNull());
      }
    }

    // The budgeted run: the counter always agrees; within the budget so does the result.
    LiteralHintSearch plainBudget;
    plainBudget.SetCups(board);
    plainBudget.CheckLoop();
    HintScript budget;
    budget.SetCups(board);
    budget.CheckLoop();
    ASSERT_EQ(budget.checkLoop, plainBudget.checkLoop);
    if (budget.checkLoop >= HintScript::CHECK_LOOP_BUDGET) {
      ++tally.budgetSpent;
      ASSERT_TRUE(budget.BudgetSpent());
      ASSERT_TRUE(budget.m_moves.empty());
    } else {
      ASSERT_EQ(plainBudget.isSorted, budget.isSorted);
      ASSERT_EQ(budget.isSorted, hint.isSorted);
      ASSERT_EQ(budget.m_moves, hint.m_moves);
      if (!plain.m_gaveUp) {
        ASSERT_EQ(budget.checkLoop, plain.checkLoop);
      }
    }

    // The same search in small slices, as the game runs it over frames.
    if (b % 4 == 0) {
      HintScript sliced;
      sliced.m_txtLoop = [](const std::string&) {};
      sliced.SetCups(board);
      sliced.GetHint();
      while (!sliced.RunSlice(37)) {
      }
      ASSERT_EQ(sliced.isSorted, hint.isSorted);
      ASSERT_EQ(sliced.m_moves, hint.m_moves);
      ASSERT_EQ(sliced.checkLoop, hint.checkLoop);
    }

    // Cancelled halfway: nothing found, nothing to play, for both searches.
    if (b % 5 == 0 && hint.Work() > 4) {
      HintScript cancelled;
      cancelled.SetCups(board);
      cancelled.GetHint();
      ASSERT_FALSE(cancelled.RunSlice(hint.Work() / 2));
      cancelled.m_isCancel = true;
      ASSERT_TRUE(cancelled.RunSlice(1));
      ASSERT_FALSE(cancelled.isSorted);
      ASSERT_TRUE(cancelled.GetNextMove(true).isNull());
      if (!plain.m_gaveUp) {
        LiteralHintSearch plainCancelled;
        plainCancelled.SetCups(board);
        plainCancelled.m_cancelAtStep = plain.checkLoop / 2;
        plainCancelled.GetHint();
        ASSERT_FALSE(plainCancelled.isSorted);
        ASSERT_TRUE(plainCancelled.m_moves.empty());
      }
      ++tally.cancelled;
    }
  }

  std::printf("[ tally    ] %d cups%s: %d boards, %d solved, %d without solution, %d compared on the budget only, "
              "%d over budget, %d where the plain clean-up breaks the list, %d cancelled\n",
              cups, hidden ? " hidden" : "", tally.boards, tally.solved, tally.failed, tally.tooSlow,
              tally.budgetSpent, tally.plainCleanUpBroken, tally.cancelled);
  EXPECT_GT(tally.solved + tally.failed, tally.boards * 9 / 10) << "too few boards compared in full";
  EXPECT_GT(tally.failed, 0) << "no board without a solution among them";
  if (hidden) {
    EXPECT_GT(tally.plainCleanUpBroken, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EverySizeClass, HintScriptDifferential,
                         ::testing::Combine(::testing::Range(5, 14), ::testing::Bool()),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "Cups" +
                                  (std::get<1>(info.param) ? "Hidden" : "Open");
                         });

}  // namespace
