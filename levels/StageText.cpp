/*
 * Converts one stage between its JSON text and a StageText. Reading checks the keys and types
 * first, then each value's range, and last lays the waters out as a trial, so a returned stage is
 * known to lay out with its own cup count. A failure at any step gives nothing instead of a partly
 * filled stage. Writing makes none of these checks and puts down the record as it stands.
 */
#include "levels/StageText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/JsonText.h"
#include "levels/StageLayout.h"

namespace {
// A JSON number as int32, truncated toward zero; nothing for other types or values out of range.
std::optional<int> TruncatedInt(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  // Truncating before the range test lets 2147483647.9 pass and makes -0.5 read as 0. The finite
  // test is needed because NaN compares false with both limits and would reach the cast, which is
  // undefined for it.
  const double d = std::trunc(value.get<double>());
  if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int>(d);
}
}  // namespace

std::optional<StageText> ReadStageText(std::string_view json) {
  const auto parsed = JsonText::ParseObject(json);
  if (!parsed) return std::nullopt;
  const nlohmann::json& doc = *parsed;

  const auto waters = doc.find("waterList");
  const auto target = doc.find("targetMove");
  const auto cups = doc.find("cupCount");
  const auto hidden = doc.find("isHidden");
  // The iterators are dereferenced from the next line on, so a missing key has to be caught here.
  if (waters == doc.end() || target == doc.end() || cups == doc.end() || hidden == doc.end()) return std::nullopt;
  if (!waters->is_array() || !hidden->is_boolean()) return std::nullopt;

  StageText stage;
  stage.waterList.reserve(static_cast<size_t>(MAX_CUPS * CUP_CAPACITY));
  for (const auto& entry : *waters) {
    const auto code = TruncatedInt(entry);
    if (!code || !IsBoardCode(*code)) return std::nullopt;
    stage.waterList.push_back(*code);
  }
  const auto targetMove = TruncatedInt(*target);
  const auto cupCount = TruncatedInt(*cups);
  if (!targetMove || *targetMove < MIN_TARGET_MOVE || *targetMove > MAX_TARGET_MOVE) return std::nullopt;
  if (!cupCount || *cupCount < 1 || *cupCount > MAX_STAGE_CUPS) return std::nullopt;
  stage.targetMove = *targetMove;
  stage.cupCount = *cupCount;
  stage.isHidden = hidden->get<bool>();
  // A board without a single unit of water could never be won.
  const auto cupsLaid = LayOutWaters(stage.waterList, stage.cupCount, stage.isHidden);
  if (!cupsLaid || std::none_of(cupsLaid->begin(), cupsLaid->end(), [](const CupContents& c) { return c.count > 0; }))
    return std::nullopt;
  return stage;
}

std::string WriteStageText(const StageText& stage) {
  // ordered_json keeps the order of insertion; the plain json type sorts its keys and would put
  // cupCount first.
  nlohmann::ordered_json doc;
  doc["waterList"] = stage.waterList;
  doc["targetMove"] = stage.targetMove;
  doc["cupCount"] = stage.cupCount;
  doc["isHidden"] = stage.isHidden;
  return doc.dump();
}

std::string StageTextPath(int stageNumber) { return "stages/" + StageTextFileName(stageNumber); }

std::string StageTextFileName(int stageNumber) { return "stage_" + std::to_string(stageNumber) + ".json"; }
