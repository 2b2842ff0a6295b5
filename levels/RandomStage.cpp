/*
 * Draws a cup count from a table of size classes, fills a list with four units of each colour,
 * shuffles it and returns it as a stage text. Two loops build on that: one reshuffles the same
 * list while the complete solver proves it unsolvable, the other builds fresh boards until the
 * budgeted solver's counter stays below its budget. All draws come from the caller's Random, so
 * changing their number or order changes the boards that follow.
 */
#include "levels/RandomStage.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "levels/HintScript.h"
#include "levels/StageLayout.h"

namespace {
struct SizeRow {
  int lastStage;  // the row covers stages up to and including this one
  int minCups;
  int maxCupsExclusive;
};

constexpr int LAST_ROW = 1 << 30;
// Rows must ascend by lastStage, because the first row that reaches the stage wins. Stage 10 skips
// 4 and 7 and takes {12, 6, 8}: 6 or 7 cups, hidden because 10 is a multiple of 5.
constexpr SizeRow SIZE_CLASSES[] = {
    {4, 5, 6},     {7, 5, 7},     {12, 6, 8},    {20, 6, 9},     {35, 7, 9},      {50, 8, 10},
    {70, 9, 11},   {80, 9, 12},   {100, 10, 12}, {125, 10, 13},  {150, 11, 13},   {LAST_ROW, 12, 13},
};

// Some group of four (a future cup) holds one colour only.
bool HasCompleteGroup(const std::vector<int>& list) {
  for (size_t g = 0; g + CUP_CAPACITY <= list.size(); g += CUP_CAPACITY) {
    if (list[g] == list[g + 1] && list[g + 1] == list[g + 2] && list[g + 2] == list[g + 3]) return true;
  }
  return false;
}
}  // namespace

SizeClass SizeClassFor(int stage) {
  for (const SizeRow& row : SIZE_CLASSES) {
    if (stage <= row.lastStage) return SizeClass{row.minCups, row.maxCupsExclusive, stage >= 5 && stage % 5 == 0};
  }
  return {};  // not reached: the last row takes every stage
}

int DrawCupCount(const SizeClass& sizeClass, Random& random) {
  return random.Range(sizeClass.minCups, sizeClass.maxCupsExclusive);
}

namespace {
// Shuffles `list` in rounds until no group of four is complete (each round from the order the last
// one left); with two or more colours such an order exists.
void ShuffleWithoutCompleteGroup(std::vector<int>& list, Random& random) {
  const int n = static_cast<int>(list.size());
  do {
    // Each round costs exactly n draws. A list of four units holds one colour and is always
    // complete, so the loop condition lets it go after one round instead of spinning forever.
    for (int k = 0; k < n; ++k) std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(random.Range(0, n))]);
  } while (n > CUP_CAPACITY && HasCompleteGroup(list));
}
}  // namespace

StageText BuildRandomBoard(int cupCount, bool hidden, Random& random) {
  if (cupCount < 2 || cupCount > MAX_GENERATED_CUPS)
    throw std::invalid_argument("a generated board has 2 to 12 cups, not " + std::to_string(cupCount));
  std::vector<int> list;
  list.reserve(static_cast<size_t>(MAX_CUPS * CUP_CAPACITY));
  // The two empty cups get no entries: 5 cups give colours 0 to 2, 12 units, and the layout runs
  // out of list before cups 3 and 4.
  for (int colour = 0; colour < cupCount - 2; ++colour) list.insert(list.end(), CUP_CAPACITY, colour);
  ShuffleWithoutCompleteGroup(list, random);
  return StageText{std::move(list), TargetMoveFor(cupCount), cupCount, hidden};
}

bool ProvedUnsolvable(const StageText& board) {
  const auto cups = LayOutWaters(board.waterList, board.cupCount, false);
  if (!cups) return false;
  HintScript solver;
  solver.SetCups(*cups);
  if (solver.isSorted) return false;
  solver.Solve();
  return solver.IsFinished() && !solver.BudgetSpent() && !solver.isSorted;
}

StageText BuildSolvableBoard(int cupCount, bool hidden, Random& random) {
  // Four units or fewer are returned unproved, since no reshuffle could change them.
  StageText board = BuildRandomBoard(cupCount, hidden, random);
  while (board.waterList.size() > CUP_CAPACITY && ProvedUnsolvable(board)) ShuffleWithoutCompleteGroup(board.waterList, random);
  return board;
}

StageText BuildAcceptedBoard(int cupCount, bool hidden, Random& random, int* tries) {
  for (int built = 1;; ++built) {
    StageText board = BuildRandomBoard(cupCount, hidden, random);
    const auto cups = LayOutWaters(board.waterList, board.cupCount, board.isHidden);
    HintScript solver;
    // The layout can be dereferenced unchecked: BuildRandomBoard has thrown on a bad cup count and
    // writes only valid codes.
    solver.SetCups(*cups);
    solver.CheckLoop();
    if (solver.checkLoop < HintScript::CHECK_LOOP_BUDGET) {
      if (tries) *tries = built;
      return board;
    }
  }
}

StageText BuildAcceptedStage(int stage, Random& random, int* tries) {
  const SizeClass sizeClass = SizeClassFor(stage);
  // The cup count is drawn once, before the loop, so a rejected board is followed by one of the
  // same size.
  return BuildAcceptedBoard(DrawCupCount(sizeClass, random), sizeClass.hidden, random, tries);
}
