#include "levels/SolveCommand.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/JsonText.h"
#include "levels/HintScript.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"

std::optional<std::vector<HintMove>> ReplayedDepths(const std::vector<HintCup>& start, const std::vector<HintMove>& moves) {
  std::vector<HintCup> board = start;
  std::vector<HintMove> replayed;
  replayed.reserve(moves.size());
  for (const HintMove& move : moves) {
    const int moved = HintScript::GamePour(board, move.moveFrom, move.moveTo);
    if (moved == 0) return std::nullopt;
    replayed.push_back(HintMove{move.moveFrom, move.moveTo, moved});
  }
  if (!IsBoardSorted(board)) return std::nullopt;
  return replayed;
}

SolveResult SolveBoard(const std::vector<HintCup>& cups, const SolveOptions& options) {
  SolveResult result;
  // Pours never change how many units of a colour there are, and a won board holds them in whole cups.
  if (!ColourCountsFillCups(cups)) {
    result.solved = false;
    return result;
  }
  HintScript hint;
  hint.SetCups(cups);
  hint.SetMemoLimit(std::max<size_t>(options.maxBytes / HintScript::MEMO_BYTES_PER_ENTRY, 1));
  hint.SetStopAtMemoLimit(true);
  // The budgeted run counts exactly as the game's hint overlay does, and answers as the hint search
  // does whenever it ends.
  hint.CheckLoop(options.hintSteps ? std::max<int64_t>(*options.hintSteps, 1) : std::numeric_limits<int64_t>::max());
  result.steps = hint.checkLoop;
  if (hint.isSorted) {
    // The clean-up may drop a pour pair; the depths printed are always what the pours move then.
    if (auto replayed = ReplayedDepths(hint.Cups(), hint.m_moves)) {
      result.solved = true;
      result.moves = std::move(*replayed);
      result.fromHint = true;
      return result;
    }
  }
  // The hint found nothing, or stopped at its budget or the memory bound: the complete search decides.
  // Its "no solution" holds for the hint too, whose pours are all pours of the game.
  const BoardSearchResult complete = FindAnySolution(cups, options.maxBytes);
  switch (complete.status) {
    case BoardSearchResult::Status::Solved:
      result.solved = true;
      result.moves = complete.moves;
      break;
    case BoardSearchResult::Status::Unsolvable:
      result.solved = false;
      break;
    case BoardSearchResult::Status::OverBound:
      break;
  }
  return result;
}

std::optional<SolveResult> SolveStageText(std::string_view text, const SolveOptions& options, std::string* error) {
  const auto stage = ReadStageText(text);
  if (!stage) {
    // Tell a text that is not a stage text at all from one whose board is not legal.
    const auto doc = JsonText::ParseObject(text);
    const bool shaped = doc && doc->contains("waterList") && doc->contains("targetMove") && doc->contains("cupCount") &&
                        doc->contains("isHidden");
    if (error) {
      *error = shaped ? "not a legal board (cupCount 1 to 13, waterList codes -1 to 9 with at least one colour, "
                        "targetMove 1 to 10000, whole numbers, isHidden true or false)"
                      : "not a stage text (one JSON object with waterList, targetMove, cupCount and isHidden)";
    }
    return std::nullopt;
  }
  const auto cups = LayOutWaters(stage->waterList, stage->cupCount, stage->isHidden);
  if (!cups) {
    if (error) *error = "the board cannot be laid out (cup count 1 to 13, codes -1 to 9)";
    return std::nullopt;
  }
  return SolveBoard(HintCupsFrom(*cups), options);
}

std::string SolveResultJson(const SolveResult& result) {
  nlohmann::ordered_json doc;
  if (result.solved)
    doc["solved"] = *result.solved;
  else
    doc["solved"] = nullptr;
  doc["steps"] = result.steps;
  doc["moves"] = nlohmann::ordered_json::array();
  for (const HintMove& move : result.moves) doc["moves"].push_back({move.moveFrom, move.moveTo, move.depth});
  return doc.dump();
}
