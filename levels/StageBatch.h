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

#include "engine/base/Random.h"
#include "levels/HintCup.h"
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

// A board with a shortest solution found by the complete search; its target raised to that length
// when the formula's target is below it.
struct ProvenStage {
  StageText text;
  std::vector<HintMove> shortest;
};
// Nothing when the text cannot be laid out, cannot be won, or its search goes past the memory bound.
std::optional<ProvenStage> ProveStage(const StageText& text);
// The maker's acceptance loop (budgeted solver) followed by the complete search, until a board is proven.
ProvenStage BuildProvenStage(int stage, Random& random, int* tries = nullptr);

// Writes `text` to `path` complete or not at all: into "{path}.part" (created by this call, never
// through a link planted there; a leftover is removed first), then renamed over `path`. False, with
// nothing left beside, when any step fails. The one way a stage text or the proofs file is written.
bool WriteStageFile(const std::filesystem::path& path, const std::string& text);

// Creates `dir` if needed and writes "stage_{n}.json" (the compact stage text) for every stage of
// the range that has none, each file complete or not at all, each proven by the complete search; the
// shortest solution of every stage of the range goes into "proofs.txt" in the same folder (texts that
// were already there are proven too, and the run stops with an error on one that cannot be won or
// whose target is below its shortest solution). `onWritten` (optional) hears of each.
StageBatchResult GenerateMissingStages(StageRange range, const std::filesystem::path& dir, Random& random,
                                       const std::function<void(int stage, const StageText&, int tries)>& onWritten = {});
