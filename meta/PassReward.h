#pragma once
// The pass's reward table: for each of its 20 levels (one per PASS_LEVEL_STEP stages) and each of
// its three tracks, the amounts of gold, undo, hint and add-cup items and the skins it gives.
// Level 0 is a row of nothing, so a level's number is its row.

#include <array>

class PassReward {
 public:
  // Tracks.
  static constexpr int REWARD_NORMAL = 0;
  static constexpr int REWARD_LOW = 1;
  static constexpr int REWARD_HIGH = 2;
  static constexpr int TRACK_COUNT = 3;
  // Kinds: amounts (0 = none) ...
  static constexpr int REWARD_COIN = 0;
  static constexpr int REWARD_UNDO = 1;
  static constexpr int REWARD_HINT = 2;
  static constexpr int REWARD_CUPADD = 3;
  // ... and skin numbers (−1 = none).
  static constexpr int REWARD_CUPSKIN = 4;
  static constexpr int REWARD_PLUGSKIN = 5;
  static constexpr int REWARD_BGSKIN = 6;
  static constexpr int KIND_COUNT = 7;
  static constexpr int LEVEL_COUNT = 20;

  using Cell = std::array<int, KIND_COUNT>;
  using Level = std::array<Cell, TRACK_COUNT>;

  static const std::array<Level, LEVEL_COUNT + 1> rewardList;

  // One cell of the table; 0 (an amount) or −1 (a skin) outside it.
  static int GetRewards(int level, int pass, int reward);
};
