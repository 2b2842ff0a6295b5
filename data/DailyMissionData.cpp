/*
 * Counts the day's mission progress and converts the record to and from its stored JSON text. The
 * two modifying methods return the object itself so that calls can be chained.
 */
#include "data/DailyMissionData.h"

#include "data/RecordJson.h"
#include "data/StoredCount.h"

DailyMissionData& DailyMissionData::AddMissionCount(int missionType, int count) {
  if (!MissionData::IsMission(missionType)) return *this;
  const int c = m_missionCounts[missionType];
  const int t = MissionData::GetTarget(missionType);
  const int after = StoredCount::Add(c, count);
  if (c < t && after >= t) {
    int& all = m_missionCounts[MissionData::MISSION_ALL];
    all = StoredCount::Add(all, 1);
  }
  // Written after the MISSION_ALL step on purpose: if missionType is itself MISSION_ALL, this
  // assignment replaces the extra one added above, so the mission does not count its own
  // completion.
  m_missionCounts[missionType] = after;
  return *this;
}

DailyMissionData& DailyMissionData::ClaimMission(int missionType) {
  if (MissionData::IsMission(missionType)) m_missionClaimed[missionType] = true;
  return *this;
}

std::string DailyMissionData::ToRecordText() const {
  nlohmann::ordered_json doc;
  doc["m_missionCounts"] = m_missionCounts;
  doc["m_missionClaimed"] = m_missionClaimed;
  return RecordJson::Write(doc);
}

std::optional<DailyMissionData> DailyMissionData::FromRecordText(std::string_view text) {
  const auto doc = RecordJson::ParseObject(text);
  if (!doc) return std::nullopt;
  DailyMissionData r;
  if (!RecordJson::ReadField(*doc, "m_missionCounts", r.m_missionCounts) ||
      !RecordJson::ReadField(*doc, "m_missionClaimed", r.m_missionClaimed))
    return std::nullopt;
  // Other code indexes both lists up to MISSION_COUNT without checking, so a record of another
  // length is refused here.
  if (r.m_missionCounts.size() != MissionData::MISSION_COUNT || r.m_missionClaimed.size() != MissionData::MISSION_COUNT)
    return std::nullopt;
  return r;
}
