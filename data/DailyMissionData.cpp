/*
 * Changes a mission record in memory and converts it to and from stored text. The changing methods
 * return the record itself, so calls can be chained.
 */
#include "data/DailyMissionData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/RecordJson.h"

DailyMissionData& DailyMissionData::AddMissionCount(int missionType, int count) {
  if (!MissionData::IsMission(missionType)) return *this;
  const int c = m_missionCounts[missionType];
  const int t = MissionData::GetTarget(missionType);
  // Summed in 64 bits, then clamped, so a large count stops at the int limits. With a target of 5,
  // going from 4 to 6 raises MISSION_ALL; going from 6 to 7 does not.
  const int64_t after = int64_t{c} + count;
  if (c < t && after >= t) m_missionCounts[MissionData::MISSION_ALL] += 1;
  m_missionCounts[missionType] = static_cast<int>(
      std::clamp<int64_t>(after, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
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
  // Other methods index both lists by mission without checking their length, so a shorter list
  // must not get through.
  if (r.m_missionCounts.size() != MissionData::MISSION_COUNT || r.m_missionClaimed.size() != MissionData::MISSION_COUNT)
    return std::nullopt;
  return r;
}
