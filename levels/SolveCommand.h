#pragma once
// What cuplora-solve does with one stage text: lay it out on cups exactly as the game does, run the
// hint solver (or its budgeted run) and answer in one JSON line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/HintCup.h"

struct SolveResult {
  bool solved = false;
  int64_t steps = 0;              // the search's step counter
  std::vector<HintMove> moves;    // the cleaned-up solution; empty when there is none
};

// Nothing, with a one-line reason in `error`, when the text is not a readable stage text or its board
// cannot be laid out. With a budget the budgeted run is used and `steps` is its counter.
std::optional<SolveResult> SolveStageText(std::string_view text, std::optional<int64_t> budget, std::string* error);

// {"solved":true,"steps":1234,"moves":[[0,2,1],[3,0,2]]}: moves as [from,to,depth].
std::string SolveResultJson(const SolveResult& result);
