#pragma once
// The seven days of the login bonus: up to five reward slots a day, each a kind and an amount (for
// a background skin the amount is the skin's index). A slot of REWARD_NULL pays nothing.

#include <array>

struct LoginBonusData {
  static constexpr int REWARD_NULL = 0;
  static constexpr int REWARD_COIN = 1;
  static constexpr int REWARD_UNDO = 2;
  static constexpr int REWARD_HINT = 3;
  static constexpr int REWARD_CUPADD = 4;
  static constexpr int REWARD_BGSKIN = 5;

  static constexpr int DAYS = 7;
  static constexpr int SLOTS = 5;

  // [slot][day]
  static constexpr std::array<std::array<int, DAYS>, SLOTS> rewardTypeList = {{
      {REWARD_COIN, REWARD_COIN, REWARD_COIN, REWARD_COIN, REWARD_COIN, REWARD_COIN, REWARD_COIN},
      {REWARD_UNDO, REWARD_HINT, REWARD_CUPADD, REWARD_UNDO, REWARD_HINT, REWARD_CUPADD, REWARD_UNDO},
      {REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_HINT},
      {REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_CUPADD},
      {REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_NULL, REWARD_BGSKIN},
  }};
  static constexpr std::array<std::array<int, DAYS>, SLOTS> rewardList = {{
      {300, 400, 500, 600, 700, 800, 1200},
      {2, 1, 1, 3, 2, 2, 3},
      {0, 0, 0, 0, 0, 0, 3},
      {0, 0, 0, 0, 0, 0, 3},
      {0, 0, 0, 0, 0, 0, 2},
  }};

  static constexpr bool InTable(int idx, int day) { return idx >= 0 && idx < SLOTS && day >= 0 && day < DAYS; }
  static constexpr int GetRewardType(int idx, int day) { return InTable(idx, day) ? rewardTypeList[idx][day] : REWARD_NULL; }
  static constexpr int GetReward(int idx, int day) { return InTable(idx, day) ? rewardList[idx][day] : 0; }
};
