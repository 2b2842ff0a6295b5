#pragma once
// The table of the eight daily missions: what each index counts, its target and its reward. The
// counters themselves live in the day's DailyMissionData.

#include <array>

struct MissionData {
  // Mission indices (positions in the counters and claimed lists).
  static constexpr int MISSION_LOGIN = 0;      // the daily reset ran
  static constexpr int MISSION_STAGE = 1;      // a board was won
  static constexpr int MISSION_SORT = 2;       // a cup became full of one colour
  static constexpr int MISSION_MOVE = 3;       // a pour was made
  static constexpr int MISSION_STAR = 4;       // stars newly earned on a clear
  static constexpr int MISSION_CHALLENGE = 5;  // a daily challenge was started
  static constexpr int MISSION_ADS = 6;        // a rewarded advert paid out
  static constexpr int MISSION_ALL = 7;        // another mission first reached its target
  static constexpr int MISSION_COUNT = 8;

  // Reward kinds.
  static constexpr int REWARD_COIN = 0;
  static constexpr int REWARD_UNDO = 1;
  static constexpr int REWARD_HINT = 2;
  static constexpr int REWARD_CUPADD = 3;

  static constexpr std::array<int, MISSION_COUNT> targetList = {1, 5, 20, 54, 10, 1, 1, 6};
  static constexpr std::array<int, MISSION_COUNT> rewardList = {30, 20, 20, 20, 30, 30, 50, 100};
  static constexpr std::array<int, MISSION_COUNT> rewardTypeList = {REWARD_COIN, REWARD_COIN, REWARD_COIN, REWARD_COIN,
                                                                    REWARD_COIN, REWARD_COIN, REWARD_COIN, REWARD_COIN};

  static constexpr bool IsMission(int mission) { return mission >= 0 && mission < MISSION_COUNT; }
  // 0 for an index outside the table.
  static constexpr int GetTarget(int mission) { return IsMission(mission) ? targetList[mission] : 0; }
  static constexpr int GetRewards(int mission) { return IsMission(mission) ? rewardList[mission] : 0; }
  static constexpr int GetRewardType(int mission) { return IsMission(mission) ? rewardTypeList[mission] : REWARD_COIN; }
};
