#pragma once
// What cuplora-solve does with one stage text: lay it out on cups exactly as the game does and decide
// it. The game's hint search answers first, so the tool prints the solution the hint would play;
// where the hint finds none (its pours are a narrower set than the game's) a complete search over
// every board the game's pour rule reaches decides. Only a memory bound leaves a board undecided.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/BoardSearch.h"
#include "levels/HintCup.h"

struct SolveOptions {
  // Bytes the searches may hold (the hint's table of failed boards, then the complete search's boards).
  size_t maxBytes = DEFAULT_SEARCH_BYTES;
  // A step budget for the hint search; a board it does not finish within it is decided by the complete
  // search (whose solution is then not the hint's). Nothing: the hint runs to its end.
  std::optional<int64_t> hintSteps;
};

struct SolveResult {
  std::optional<bool> solved;     // true: solved; false: no solution exists; nothing: the memory bound was reached
  int64_t steps = 0;              // the hint search's step counter (0 when no search was needed)
  std::vector<HintMove> moves;    // the solution, each depth what the pour moves where it is played; empty when none
  bool fromHint = false;          // the moves are the hint's cleaned-up solution
};

// Decides a laid-out board. A board whose colours cannot fill whole cups is unsolvable at once.
SolveResult SolveBoard(const std::vector<HintCup>& cups, const SolveOptions& options = {});

// Nothing, with a one-line reason in `error`, when the text is not a readable stage text or its board
// cannot be laid out.
std::optional<SolveResult> SolveStageText(std::string_view text, const SolveOptions& options, std::string* error);

// The moves replayed from `start` under the game's pour rule, each depth set to what the pour moves
// there; nothing when a move pours nothing or the board does not end sorted.
std::optional<std::vector<HintMove>> ReplayedDepths(const std::vector<HintCup>& start, const std::vector<HintMove>& moves);

// {"solved":true,"steps":1234,"moves":[[0,2,1],[3,0,2]]}: moves as [from,to,depth]; "solved" is
// false when there is no solution and null when the memory bound was reached undecided.
std::string SolveResultJson(const SolveResult& result);
