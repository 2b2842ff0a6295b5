// Fuzz target: a stage text, as the game, the level maker and cuplora-solve read it. A readable text
// lays out, writes back to the same text, and a solution the solver reports replays to a sorted board.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "levels/HintScript.h"
#include "levels/SolveCommand.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {
// Enough for most 13-cup boards to be decided by the hint, short enough for thousands of runs a
// second; the complete search behind it is held to a small memory bound.
constexpr int64_t STEP_LIMIT = 2000;
constexpr size_t SEARCH_BYTES = size_t{1} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto stage = ReadStageText(text);
  std::string error;
  SolveOptions options;
  options.hintSteps = STEP_LIMIT;
  options.maxBytes = SEARCH_BYTES;
  const auto result = SolveStageText(text, options, &error);
  FuzzCheck(stage.has_value() == result.has_value(), "the solver reads exactly the texts the game reads");
  if (!stage) {
    FuzzCheck(!error.empty() && error.find('\n') == std::string::npos, "a refusal is one line");
    return 0;
  }
  FuzzCheck(stage->targetMove >= MIN_TARGET_MOVE && stage->targetMove <= MAX_TARGET_MOVE, "the target is sane");
  FuzzCheck(ReadStageText(WriteStageText(*stage)) == stage, "a readable text writes back to itself");

  const auto cups = LayOutWaters(stage->waterList, stage->cupCount, stage->isHidden);
  FuzzCheck(cups.has_value(), "a readable text lays out");
  FuzzCheck(result->steps >= 0 && result->steps <= STEP_LIMIT, "the search keeps to its limit");
  if (result->solved == true) {
    FuzzCheck(HintScript::Replays(HintCupsFrom(*cups), result->moves), "a reported solution sorts the board");
    FuzzCheck(ReplayedDepths(HintCupsFrom(*cups), result->moves) == result->moves, "every depth is what its pour moves");
  }
  else
    FuzzCheck(result->moves.empty(), "no moves without a solution");
  return 0;
}
