#include "data/StageData.h"

#include <limits>

#include <nlohmann/json.hpp>

StageData::StageData(std::vector<int> waters, int targetMove, int cupCount, bool hidden, int stageNumber,
                     int64_t challengeDate)
    : m_stageNumber(stageNumber),
      m_challengeDate(challengeDate),
      m_waters(std::move(waters)),
      m_targetMove(targetMove),
      m_cupCount(cupCount),
      m_hidden(hidden),
      m_cupAdded(false) {}

StageData StageData::CupAdd() {
  m_cupAdded = true;
  m_cupCount += 1;
  return *this;
}

std::string StageData::ToRecordText() const {
  nlohmann::ordered_json doc;
  doc["m_stageNumber"] = m_stageNumber;
  doc["m_waters"] = m_waters;
  doc["m_targetMove"] = m_targetMove;
  doc["m_cupCount"] = m_cupCount;
  doc["m_hidden"] = m_hidden;
  doc["m_cupAdded"] = m_cupAdded;
  return doc.dump();
}

namespace {
bool ReadInt(const nlohmann::json& doc, const char* key, int& out) {
  const auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_number_integer()) return false;
  const auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadBool(const nlohmann::json& doc, const char* key, bool& out) {
  const auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}
}  // namespace

std::optional<StageData> StageData::FromRecordText(std::string_view text) {
  const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  StageData record;
  if (!ReadInt(doc, "m_stageNumber", record.m_stageNumber) || !ReadInt(doc, "m_targetMove", record.m_targetMove) ||
      !ReadInt(doc, "m_cupCount", record.m_cupCount) || !ReadBool(doc, "m_hidden", record.m_hidden) ||
      !ReadBool(doc, "m_cupAdded", record.m_cupAdded))
    return std::nullopt;
  if (const auto it = doc.find("m_waters"); it != doc.end()) {
    if (!it->is_array()) return std::nullopt;
    record.m_waters.reserve(it->size());
    for (const auto& entry : *it) {
      if (!entry.is_number_integer()) return std::nullopt;
      const auto v = entry.get<int64_t>();
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
      record.m_waters.push_back(static_cast<int>(v));
    }
  }
  return record;
}
