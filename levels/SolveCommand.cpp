#include "levels/SolveCommand.h"

#include <nlohmann/json.hpp>

#include "levels/HintScript.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"

std::optional<SolveResult> SolveStageText(std::string_view text, std::optional<int64_t> budget, std::string* error) {
  const auto stage = ReadStageText(text);
  if (!stage) {
    // Tell a text that is not a stage text at all from one whose board is not legal.
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    const bool shaped = doc.is_object() && doc.contains("waterList") && doc.contains("targetMove") &&
                        doc.contains("cupCount") && doc.contains("isHidden");
    if (error) {
      *error = shaped ? "not a legal board (cupCount 1 to 13, waterList codes -1 to 9, whole numbers, isHidden true or false)"
                      : "not a stage text (a JSON object with waterList, targetMove, cupCount and isHidden)";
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
  if (budget) {
    hint.CheckLoop(*budget);
  } else {
    hint.m_txtLoop = [](const std::string&) {};  // count steps as the game's hint overlay does
    hint.Solve();
  }
  return SolveResult{hint.isSorted, hint.checkLoop, hint.m_moves};
}

std::string SolveResultJson(const SolveResult& result) {
  nlohmann::ordered_json doc;
  doc["solved"] = result.solved;
  doc["steps"] = result.steps;
  doc["moves"] = nlohmann::ordered_json::array();
  for (const HintMove& move : result.moves) doc["moves"].push_back({move.moveFrom, move.moveTo, move.depth});
  return doc.dump();
}
