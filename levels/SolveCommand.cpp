#include "levels/SolveCommand.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/JsonText.h"
#include "levels/HintScript.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"

std::optional<SolveResult> SolveStageText(std::string_view text, std::optional<int64_t> stepLimit, std::string* error) {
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
  HintScript hint;
  hint.SetCups(*cups);
  // The budgeted run counts exactly as the game's hint overlay does, and answers as the hint search
  // does whenever it ends within the limit.
  hint.CheckLoop(std::max<int64_t>(stepLimit.value_or(DEFAULT_STEP_LIMIT), 1));
  SolveResult result{hint.isSorted, hint.checkLoop, hint.m_moves};
  if (hint.BudgetSpent()) result.solved.reset();
  return result;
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
