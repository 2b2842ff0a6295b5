#pragma once
// The day's mission record: eight counters and eight claimed flags, indexed by the missions of
// MissionData. A value read from GameData::DailyMission(); its methods change this copy and return
// it, and the caller stores it back. The login check replaces it with a new one every local day.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/MissionData.h"

class DailyMissionData {
 public:
  std::vector<int> m_missionCounts = std::vector<int>(MissionData::MISSION_COUNT, 0);
  std::vector<bool> m_missionClaimed = std::vector<bool>(MissionData::MISSION_COUNT, false);

  // Adds `count` to the mission's counter (no upper bound). When this crosses the mission's target
  // (below it before, at or above it after), MISSION_ALL rises by one. An index outside the table
  // changes nothing.
  DailyMissionData& AddMissionCount(int missionType, int count);
  DailyMissionData& ClaimMission(int missionType);

  std::string ToRecordText() const;
  // Nothing when the text is damaged (also when a list does not have one entry per mission).
  static std::optional<DailyMissionData> FromRecordText(std::string_view text);

  friend bool operator==(const DailyMissionData&, const DailyMissionData&) = default;
};
