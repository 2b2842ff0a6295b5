#pragma once
// Generated boards: the size class of a stage, its target moves, the shuffled board itself, and the
// level maker's acceptance loop that keeps building until the budgeted solver decides the board.
// Pure functions over an injected Random, so a seed replays every board exactly.

#include "engine/base/Random.h"
#include "levels/BoardRules.h"
#include "levels/StageText.h"

constexpr int CHALLENGE_CUPS = 12;       // a daily challenge board: 12 cups, never hidden
constexpr int MAX_GENERATED_CUPS = 12;   // 10 colours and two empty cups
static_assert(MAX_GENERATED_CUPS - 2 <= COLOR_COUNT, "every filled cup of a generated board has a colour of its own");
static_assert(MAX_GENERATED_CUPS + 1 <= MAX_CUPS && CHALLENGE_CUPS + 1 <= MAX_CUPS,
              "the largest generated board still shows its added cup");

// The cup count of a stage is drawn from [minCups, maxCupsExclusive); hidden colours on multiples
// of 5 from stage 5 on.
struct SizeClass {
  int minCups = 5;
  int maxCupsExclusive = 6;
  bool hidden = false;
  friend bool operator==(const SizeClass&, const SizeClass&) = default;
};

SizeClass SizeClassFor(int stage);
int DrawCupCount(const SizeClass& sizeClass, Random& random);

// max(5 × cups − 15, 10): 10 for 5 cups, 15 for 6, … 45 for 12.
constexpr int TargetMoveFor(int cupCount) { return 5 * cupCount - 15 > 10 ? 5 * cupCount - 15 : 10; }

// A board of `cupCount` cups (2 … 12): cupCount − 2 colours of four units each, shuffled until no
// cup starts complete, two empty cups; as a stage text (the last four entries become cup 0).
// Throws std::invalid_argument for a cup count outside 2 … 12.
StageText BuildRandomBoard(int cupCount, bool hidden, Random& random);
// The board the game stores for a stage or a challenge date: BuildRandomBoard, whose shuffle goes on
// (from the order it reached, with the same draws) for as long as the complete solver proves the
// board unsolvable, so no player is handed a board without a solution.
StageText BuildSolvableBoard(int cupCount, bool hidden, Random& random);
// The complete solver searched the whole board and found no way to sort it.
bool ProvedUnsolvable(const StageText& board);

// The level maker's acceptance: build, lay out, run the budgeted solver, until its counter stays
// below the budget. A board the solver decides within the budget is accepted whether or not it has a
// solution. `tries`, when given, receives the number of boards built.
StageText BuildAcceptedBoard(int cupCount, bool hidden, Random& random, int* tries = nullptr);
// The same for a stage number: its size class, then the acceptance loop.
StageText BuildAcceptedStage(int stage, Random& random, int* tries = nullptr);
