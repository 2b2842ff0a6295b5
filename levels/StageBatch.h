#pragma once
// The level maker's batch mode: every missing stage text of a range of stage numbers is generated
// (size class of its stage, kept only once the budgeted solver decides it) and written to a folder.
// Existing texts are left alone, so a run can be repeated or resumed.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"
#include "levels/StageText.h"

struct StageRange {
  int from = 1;
  int to = 1;  // inclusive
  friend bool operator==(const StageRange&, const StageRange&) = default;
};

// "FROM-TO" with 1 ≤ FROM ≤ TO, decimal; nothing for any other text.
std::optional<StageRange> ParseStageRange(std::string_view text);

struct StageBatchResult {
  std::vector<int> written;  // stage numbers whose text was generated, in order
  int existing = 0;          // texts that were already there
  std::string error;         // empty on success; otherwise why the run stopped
};

// Creates `dir` if needed and writes "stage_{n}.json" (the compact stage text) for every stage of
// the range that has none, each file complete or not at all. `onWritten` (optional) hears of each.
StageBatchResult GenerateMissingStages(StageRange range, const std::filesystem::path& dir, Random& random,
                                       const std::function<void(int stage, const StageText&, int tries)>& onWritten = {});
