#include "levels/HintScript.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levels/HintBoards.h"
#include "levels/LiteralHintSearch.h"

namespace {

using PairList = std::vector<std::pair<int, int>>;

// The search run to its end, counting its steps as it does with a progress text attached.
std::unique_ptr<HintScript> Solved(const std::vector<HintCup>& board) {
  auto hint = std::make_unique<HintScript>();
  hint->m_txtLoop = [](const std::string&) {};
  hint->SetCups(board);
  hint->Solve();
  return hint;
}

// What a player gets who asks for one hint after another: each hint taps the next move's source and
// target, and the game pours by its own rule. Returns the units each tap poured.
std::vector<int> TapHintsInARow(std::vector<HintCup> board, const std::vector<HintMove>& moves, bool* sorted) {
  std::vector<int> poured;
  for (const auto& move : moves) poured.push_back(HintScript::GamePour(board, move.moveFrom, move.moveTo));
  *sorted = IsBoardSorted(board);
  return poured;
}

// --- the search on small boards -------------------------------------------------------------------

TEST(HintScript, AnAlreadySortedBoardNeedsNoSearch) {
  HintScript hint;
  hint.SetCups(Board("1 1 1 1 | | 2 2 2 2"));
  EXPECT_TRUE(hint.isSorted);
  EXPECT_TRUE(hint.GetNextMove(true).isNull());

  HintScript empty;
  empty.SetCups(std::vector<HintCup>{});
  EXPECT_TRUE(empty.isSorted);
}

TEST(HintScript, BoardsWhereNoPourQualifiesFailAtOnce) {
  struct Case {
    const char* board;
    const char* why;
  };
  const Case cases[] = {
      {"0 1 0 1 | 1 0 1 0", "two full interleaved cups, no room anywhere"},
      {"0 0 | ", "a single partial run is never poured into an empty cup"},
      {"0 1 | 0 1 1 1 | 2 2 2 2", "no empty cup and no room for the run"},
  };
  for (const auto& c : cases) {
    const auto owner = Solved(Board(c.board));
    auto& hint = *owner;
    EXPECT_FALSE(hint.isSorted) << c.why;
    EXPECT_TRUE(hint.m_moves.empty()) << c.why;
    EXPECT_TRUE(hint.GetNextMove(true).isNull()) << c.why;
    EXPECT_EQ(hint.checkLoop, 1) << c.why;  // the one step that found nothing to try
  }
}

TEST(HintScript, FindsTheFirstSolutionInSearchOrder) {
  struct Case {
    const char* board;
    std::vector<HintMove> moves;
    int steps;
  };
  const Case cases[] = {
      // Cup 0 = a a a b, cup 1 = b b b a: the first pour is 0 → 2, the first empty target.
      {"0 0 0 1 | 1 1 1 0 | ", {{0, 2, 1}, {1, 0, 1}, {1, 2, 3}}, 4},
      // A single run is joined to its colour, never split into the empty cup.
      {"0 0 | | 0 0", {{0, 2, 2}}, 2},
      // A hidden 2 under the top 2 stops the run (depth 1); once the top has gone the lower 2 is
      // revealed and moves on its own (depth 1, not 0).
      {"2? 2 | 2 2 | ", {{0, 2, 1}, {0, 1, 1}, {1, 2, 3}}, 4},
  };
  for (const auto& c : cases) {
    const auto owner = Solved(Board(c.board));
    auto& hint = *owner;
    SCOPED_TRACE(c.board);
    ASSERT_TRUE(hint.isSorted);
    EXPECT_EQ(hint.m_moves, c.moves);
    EXPECT_EQ(hint.checkLoop, c.steps);
    EXPECT_TRUE(HintScript::Replays(hint.Cups(), hint.m_moves));
  }
}

TEST(HintScript, NeverPoursFromACupWhoseTopIsHidden) {
  // A hidden stage text with partly filled cups: their top units start hidden, and the game cannot
  // pour them. The plain rule "pours" no units from such a cup just to reveal it.
  const StageText text{{-1, -1, -1, 0, -1, 1, 1, 1, 1, 0, 0, 0}, 10, 4, true};
  const auto board = HintCupsFrom(*LayOutWaters(text.waterList, text.cupCount, text.isHidden));
  ASSERT_EQ(board, Board("0? 0? 0? 1 | 1? 1? 1? | 0? | "));

  LiteralHintSearch plain;
  plain.SetCups(board);
  plain.GetHint();
  EXPECT_EQ(plain.m_moves, (std::vector<HintMove>{{0, 3, 1}, {0, 2, 3}, {1, 0, 0}, {1, 3, 3}}));
  EXPECT_FALSE(HintScript::Replays(board, plain.m_moves));

  const auto owner = Solved(board);
  auto& hint = *owner;
  ASSERT_TRUE(hint.isSorted);
  EXPECT_EQ(hint.m_moves, (std::vector<HintMove>{{0, 3, 1}, {0, 2, 3}, {3, 1, 1}}));  // the 1 onto the hidden 1s
  EXPECT_TRUE(HintScript::Replays(board, hint.m_moves));

  // With every top hidden nothing can be poured at all: no hint, the restart suggestion instead.
  const auto stuck = Solved(Board("0? 0? 0? | 0? 1? | 1? 1? 1? | "));
  EXPECT_FALSE(stuck->isSorted);
  EXPECT_TRUE(stuck->GetNextMove(true).isNull());
}

TEST(HintScript, GetNextMoveHandsOutTheSolutionInOrder) {
  const auto owner = Solved(Board("0 0 0 1 | 1 1 1 0 | "));
  auto& hint = *owner;
  EXPECT_EQ(hint.GetNextMove(false), (HintMove{0, 2, 1}));
  EXPECT_EQ(hint.GetNextMove(true), (HintMove{0, 2, 1}));  // peeking did not remove it
  EXPECT_EQ(hint.GetNextMove(true), (HintMove{1, 0, 1}));
  EXPECT_EQ(hint.GetNextMove(true), (HintMove{1, 2, 3}));
  const HintMove none = hint.GetNextMove(true);
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(none, (HintMove{-1, -1, 0}));
}

TEST(HintScript, SetCupsTakesALaidOutBoardAndClosesGaps) {
  HintScript hint;
  hint.SetCups(*LayOutWaters({0, 1, 0, 0, 1, 0, 1, 1}, 3, false));
  EXPECT_FALSE(hint.isSorted);
  EXPECT_EQ(hint.m_cupCount, 3);
  EXPECT_EQ(hint.Cups()[0], Board("1 1 0 1")[0]);

  HintCup gap;
  gap.m_waters = {-1, 3, -1, 3};
  hint.SetCups(std::vector<HintCup>{gap});
  EXPECT_EQ(hint.Cups()[0], Board("3 3")[0]);
}

// --- the budgeted run ----------------------------------------------------------------------------

TEST(HintScript, CheckLoopCountsStepsAndBacktracksUpToItsBudget) {
  const auto board = Board("0 0 0 1 | 1 1 1 0 | ");  // solved in 4 counted steps
  struct Case {
    int budget;
    bool solved;
    int counter;
  };
  const Case cases[] = {{3000, true, 4}, {4, true, 4}, {3, false, 3}, {1, false, 1}};
  for (const auto& c : cases) {
    HintScript hint;
    hint.SetCups(board);
    hint.CheckLoop(c.budget);
    LiteralHintSearch literal;
    literal.SetCups(board);
    literal.CheckLoop(c.budget);
    SCOPED_TRACE(c.budget);
    EXPECT_EQ(hint.isSorted, c.solved);
    EXPECT_EQ(hint.checkLoop, c.counter);
    EXPECT_EQ(literal.checkLoop, c.counter);
    EXPECT_EQ(hint.BudgetSpent(), !c.solved);
    if (!c.solved) {
      EXPECT_TRUE(hint.GetNextMove(true).isNull());
    }
  }
}

TEST(HintScript, ASpentBudgetLeavesTheCounterAtTheBudget) {
  // Large boards that the budgeted run cannot decide: the counter then reads at least 3000.
  Random random(20240);
  int spent = 0;
  for (int tries = 0; tries < 400 && spent < 5; ++tries) {
    const auto board = GeneratedBoard(12, tries % 2 == 1, random);
    HintScript hint;
    hint.SetCups(board);
    hint.CheckLoop();
    LiteralHintSearch literal;
    literal.SetCups(board);
    literal.CheckLoop();
    ASSERT_EQ(hint.checkLoop, literal.checkLoop);
    if (literal.checkLoop < HintScript::CHECK_LOOP_BUDGET) continue;
    ++spent;
    EXPECT_GE(hint.checkLoop, HintScript::CHECK_LOOP_BUDGET);
    EXPECT_TRUE(hint.BudgetSpent());
    EXPECT_FALSE(hint.isSorted);
    EXPECT_TRUE(hint.m_moves.empty());
  }
  EXPECT_EQ(spent, 5) << "too few 12-cup boards outran the budget to check it";
}

// --- the clean-up ---------------------------------------------------------------------------------

TEST(HintScript, CleanUpKeepsOnlyTheSecondHalfOfAPourAndItsReturn) {
  // 0 → 1 puts the lone 1 on cup 1's 1, 1 → 0 brings both into cup 0; pouring 1 → 0 alone does
  // the same.
  const auto start = Board("1 | 2 1 | 2 2 2 | 1 1");
  const auto path = std::vector<HintMove>{{0, 1, 1}, {1, 0, 2}, {1, 2, 1}, {0, 3, 2}};
  ASSERT_TRUE(HintScript::Replays(start, path));
  const auto cleaned = HintScript::CleanUp(start, path);
  EXPECT_EQ(Pairs(cleaned), (PairList{{1, 0}, {1, 2}, {0, 3}}));
  EXPECT_EQ(cleaned[0].depth, 2);  // the kept move carries the depth the search recorded
  EXPECT_TRUE(HintScript::Replays(start, cleaned));
}

TEST(HintScript, CleanUpKeepsAPourWhoseRevealALaterMoveNeeds) {
  // Cup 2's top 1 hides another 1: 2 → 0 pours one 1 and reveals the other, 0 → 2 pours it back,
  // 2 → 0 then takes both. Dropping the first 2 → 0 as well as 0 → 2 would skip the reveal.
  const auto board = Board("0? 2? 2? 1 | 0? 0? 2? 1 | 0? 2? 1? 1 | | ");
  LiteralHintSearch plain;
  plain.SetCups(board);
  plain.GetHint();
  ASSERT_TRUE(plain.isSorted);
  EXPECT_EQ(Pairs(plain.m_moves),
            (PairList{{0, 3}, {0, 4}, {1, 3}, {1, 4}, {0, 1}, {2, 0}, {0, 3}, {2, 0}, {0, 4}, {1, 2}}));
  EXPECT_FALSE(HintScript::Replays(board, plain.m_moves));

  bool sorted = true;
  const auto poured = TapHintsInARow(board, plain.m_moves, &sorted);
  EXPECT_EQ(poured, (std::vector<int>{1, 2, 1, 1, 1, 1, 1, 1, 0, 0}));  // the 9th and 10th hint pour nothing
  EXPECT_FALSE(sorted);

  const auto owner = Solved(board);
  auto& hint = *owner;
  ASSERT_TRUE(hint.isSorted);
  EXPECT_EQ(Pairs(hint.m_moves),
            (PairList{{0, 3}, {0, 4}, {1, 3}, {1, 4}, {0, 1}, {2, 0}, {2, 0}, {0, 3}, {2, 0}, {0, 4}, {1, 2}}));
  EXPECT_EQ(hint.checkLoop, plain.checkLoop);
  const auto pouredNow = TapHintsInARow(board, hint.m_moves, &sorted);
  for (const int units : pouredNow) EXPECT_GT(units, 0);
  EXPECT_TRUE(sorted);
}

TEST(HintScript, EveryHintInARowPoursAndTheLastSortsTheBoard) {
  // Random hidden boards, as a player taps hint after hint: every tap pours (so no hint item buys
  // nothing) and the last one sorts the board.
  Random random(515);
  int solved = 0;
  int plainBroken = 0;
  for (int b = 0; b < 600; ++b) {
    const auto board = GeneratedBoard(5 + b % 6, true, random);
    const auto owner = Solved(board);
    auto& hint = *owner;
    if (!hint.isSorted) continue;
    ++solved;
    bool sorted = false;
    const auto poured = TapHintsInARow(board, hint.m_moves, &sorted);
    for (const int units : poured) ASSERT_GT(units, 0) << "board " << b;
    ASSERT_TRUE(sorted) << "board " << b;

    LiteralHintSearch plain;
    plain.SetCups(board);
    plain.m_stepCap = 100000;
    plain.GetHint();
    plainBroken += !plain.m_gaveUp && !HintScript::Replays(board, plain.m_moves);
  }
  EXPECT_GT(solved, 500);
  EXPECT_GT(plainBroken, 0);  // the hazard is real on these boards
}

TEST(HintScript, GamePourMovesTheVisibleRunAsFarAsThereIsRoom) {
  struct Case {
    const char* board;
    int from, to, poured;
    const char* after;
  };
  const Case cases[] = {
      {"1 0 0 | 0", 0, 1, 2, "1 | 0 0 0"},         // red, red on blue onto one red: two move
      {"1 0 0 | 0 0 0", 0, 1, 1, "1 0 | 0 0 0 0"},  // onto three reds: one moves
      {"1? 0 | ", 0, 1, 1, "1 | 0"},                // the unit below is revealed
      {"0? 0 | ", 0, 1, 1, "0 | 0"},                // a hidden unit never moves
      {"2 | 1", 0, 1, 0, "2 | 1"},                  // another colour on top
      {" | 1", 0, 1, 0, " | 1"},                    // nothing to lift
      {"3 3 3 3 | ", 0, 1, 0, "3 3 3 3 | "},        // a sealed cup takes no taps
      {"3 | 3 3 3 3", 0, 0, 0, "3 | 3 3 3 3"},
  };
  for (const auto& c : cases) {
    auto board = Board(c.board);
    EXPECT_EQ(HintScript::GamePour(board, c.from, c.to), c.poured) << c.board;
    EXPECT_EQ(board, Board(c.after)) << c.board;
  }
}

// --- spread over frames ---------------------------------------------------------------------------

// A board that needs many steps (a few thousand), from a fixed seed.
std::vector<HintCup> SlowBoard() {
  Random random(4242);
  for (;;) {
    auto board = GeneratedBoard(12, false, random);
    HintScript probe;
    probe.SetCups(board);
    probe.Solve();
    if (probe.Work() > 3000) return board;
  }
}

TEST(HintScript, TheHintSearchRunsSliceBySliceToTheSameResult) {
  const auto board = SlowBoard();
  const auto wholeOwner = Solved(board);
  const HintScript& whole = *wholeOwner;

  HintScript hint;
  std::vector<std::string> texts;
  hint.m_txtLoop = [&](const std::string& text) { texts.push_back(text); };
  hint.SetCups(board);
  int finished = 0;
  hint.GetHint([&](HintScript& done) {
    ++finished;
    EXPECT_EQ(&done, &hint);
  });
  EXPECT_TRUE(hint.IsRunning());
  int slices = 1;
  int64_t work = 0;
  while (!hint.RunSlice(500)) {
    ++slices;
    EXPECT_LE(hint.Work() - work, 500);  // never more than the slice asked for
    work = hint.Work();
    EXPECT_EQ(finished, 0);
  }
  EXPECT_EQ(finished, 1);
  EXPECT_GT(slices, 3);
  EXPECT_TRUE(hint.IsFinished());
  EXPECT_EQ(hint.isSorted, whole.isSorted);
  EXPECT_EQ(hint.m_moves, whole.m_moves);
  EXPECT_EQ(hint.checkLoop, whole.checkLoop);
  // The progress text shows the counter once per slice, rising, and ends on its final value.
  ASSERT_EQ(texts.size(), static_cast<size_t>(slices));
  for (size_t k = 1; k < texts.size(); ++k) EXPECT_LT(std::stoll(texts[k - 1]), std::stoll(texts[k]));
  EXPECT_EQ(texts.back(), std::to_string(hint.checkLoop));

  EXPECT_TRUE(hint.RunSlice());  // nothing left to do
  EXPECT_EQ(finished, 1);
}

TEST(HintScript, WithoutAProgressTextTheCounterStaysAtZero) {
  HintScript hint;
  hint.SetCups(Board("0 0 0 1 | 1 1 1 0 | "));
  hint.GetHint();
  while (!hint.RunSlice()) {
  }
  EXPECT_TRUE(hint.isSorted);
  EXPECT_EQ(hint.checkLoop, 0);
  EXPECT_EQ(hint.m_moves.size(), 3u);
}

TEST(HintScript, ACancelledSearchEndsAtTheNextSliceWithNoMove) {
  const auto board = SlowBoard();
  struct Case {
    int slicesBeforeCancel;
  };
  for (const Case c : {Case{0}, Case{1}, Case{3}}) {
    HintScript hint;
    hint.SetCups(board);
    int finished = 0;
    hint.GetHint([&](HintScript&) { ++finished; });
    for (int k = 0; k < c.slicesBeforeCancel; ++k) ASSERT_FALSE(hint.RunSlice(200));
    hint.m_isCancel = true;
    EXPECT_TRUE(hint.RunSlice(200));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(hint.isSorted);
    EXPECT_TRUE(hint.m_moves.empty());
    EXPECT_TRUE(hint.GetNextMove(true).isNull());
  }
}

TEST(HintScript, TheOwnerMayDropTheSearchFromItsCallback) {
  auto hint = std::make_unique<HintScript>();
  hint->SetCups(Board("0 0 0 1 | 1 1 1 0 | "));
  HintMove first;
  hint->GetHint([&](HintScript& done) {
    first = done.GetNextMove(true);
    hint.reset();
  });
  HintScript* raw = hint.get();
  EXPECT_TRUE(raw->RunSlice());
  EXPECT_EQ(hint, nullptr);
  EXPECT_EQ(first, (HintMove{0, 2, 1}));
}

TEST(HintScript, RunSliceWithoutASearchHasNothingToDo) {
  HintScript hint;
  hint.SetCups(Board("0 1 | 1 0 | "));
  EXPECT_TRUE(hint.RunSlice());
  EXPECT_FALSE(hint.IsRunning());
  EXPECT_TRUE(hint.m_moves.empty());
}

TEST(HintScript, ASmallTableChangesNothingButTheSpeed) {
  Random random(77);
  for (int b = 0; b < 60; ++b) {
    const auto board = GeneratedBoard(9 + b % 4, b % 2 == 1, random, 6);
    const auto fullOwner = Solved(board);
    const HintScript& full = *fullOwner;
    for (const size_t limit : {size_t{0}, size_t{16}, size_t{300}}) {
      HintScript small;
      small.m_txtLoop = [](const std::string&) {};
      small.SetMemoLimit(limit);
      small.SetCups(board);
      small.Solve();
      ASSERT_EQ(small.isSorted, full.isSorted);
      ASSERT_EQ(small.m_moves, full.m_moves);
      ASSERT_EQ(small.checkLoop, full.checkLoop);
      EXPECT_LE(small.MemoEntries(), limit);
    }
  }
}

}  // namespace
