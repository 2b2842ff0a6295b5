/*
 * Turns a board record into its stored JSON text and back, and applies the extra cup. Writer and
 * reader share six keys, so a key renamed on one side only would lose that field between save and
 * load.
 */
#include "data/StageData.h"

#include "data/RecordJson.h"

#include "data/RecordJson.h"

StageData::StageData(std::vector<int> waters, int targetMove, int cupCount, bool hidden, int stageNumber,
                     int64_t challengeDate)
    : m_stageNumber(stageNumber),
      m_challengeDate(challengeDate),
      m_waters(std::move(waters)),
      m_targetMove(targetMove),
      m_cupCount(cupCount),
      m_hidden(hidden),
      m_cupAdded(false) {}

// Changes this record itself as well as returning a copy. Each call counts: 14 cups become 15, a
// further call makes 16.
StageData StageData::CupAdd() {
  m_cupAdded = true;
  m_cupCount += 1;
  return *this;
}

// The challenge date is left out, so a record with a non-zero date does not equal its decoded
// copy.
std::string StageData::ToRecordText() const {
  nlohmann::ordered_json doc;
  doc["m_stageNumber"] = m_stageNumber;
  doc["m_waters"] = m_waters;
  doc["m_targetMove"] = m_targetMove;
  doc["m_cupCount"] = m_cupCount;
  doc["m_hidden"] = m_hidden;
  doc["m_cupAdded"] = m_cupAdded;
  return RecordJson::Write(doc);
}

std::optional<StageData> StageData::FromRecordText(std::string_view text) {
  const auto doc = RecordJson::ParseObject(text);
  if (!doc) return std::nullopt;
  StageData record;
  // The chain stops at the first failed read, and the half-filled record is then dropped.
  const bool ok = RecordJson::ReadField(*doc, "m_stageNumber", record.m_stageNumber) &&
                  RecordJson::ReadField(*doc, "m_waters", record.m_waters) &&
                  RecordJson::ReadField(*doc, "m_targetMove", record.m_targetMove) &&
                  RecordJson::ReadField(*doc, "m_cupCount", record.m_cupCount) &&
                  RecordJson::ReadField(*doc, "m_hidden", record.m_hidden) &&
                  RecordJson::ReadField(*doc, "m_cupAdded", record.m_cupAdded);
  if (!ok) return std::nullopt;
  return record;
}
