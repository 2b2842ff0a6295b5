#pragma once
// What cuplora-solve does with one stage text: lay it out on cups exactly as the game does, run the
// hint solver's budgeted search and answer in one JSON line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/HintCup.h"

// The search's step limit when the caller sets none. Boards of the game are decided within a few
// thousand steps; the hardest unsolvable 13-cup boards would run for hours. At this limit the search
// ends within seconds on a desktop core (usually well under one: the table of failed boards counts
// many steps at once).
inline constexpr int64_t DEFAULT_STEP_LIMIT = 100'000'000;

struct SolveResult {
  std::optional<bool> solved;     // true: solved; false: no solution exists; nothing: undecided
  int64_t steps = 0;              // the search's step counter; the limit itself when undecided
  std::vector<HintMove> moves;    // the cleaned-up solution; empty when there is none
};

// Nothing, with a one-line reason in `error`, when the text is not a readable stage text or its board
// cannot be laid out. The search stops after `stepLimit` steps (DEFAULT_STEP_LIMIT when not given,
// at least 1) and the board is then undecided; a search that ends sooner answers exactly as the
// unlimited hint search does, with the same counter.
std::optional<SolveResult> SolveStageText(std::string_view text, std::optional<int64_t> stepLimit, std::string* error);

// {"solved":true,"steps":1234,"moves":[[0,2,1],[3,0,2]]}: moves as [from,to,depth]; "solved" is
// false when there is no solution and null when the search was stopped undecided.
std::string SolveResultJson(const SolveResult& result);
