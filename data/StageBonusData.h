#pragma once
// The stage bonus of each block of 20 stages on the stage list: blocks 1 to 4 pay 100 gold per
// block number, every later block one step of a cycle of three (500 gold, 10 undo, 5 hint).

#include <array>

struct StageBonusData {
  static constexpr int REWARD_NULL = 0;
  static constexpr int REWARD_COIN = 1;
  static constexpr int REWARD_UNDO = 2;
  static constexpr int REWARD_HINT = 3;
  static constexpr int REWARD_CUPADD = 4;

  static constexpr int STAGES_PER_BLOCK = 20;
  static constexpr int STARS_PER_BLOCK = 3 * STAGES_PER_BLOCK;

  static constexpr std::array<int, 3> rewardTypeList = {REWARD_COIN, REWARD_UNDO, REWARD_HINT};
  static constexpr std::array<int, 3> rewardList = {500, 10, 5};

  // Block `idx` is 1-based; blocks below 1 have no reward.
  static constexpr int GetRewardType(int idx) {
    if (idx < 1) return REWARD_NULL;
    return idx <= 4 ? REWARD_COIN : rewardTypeList[static_cast<size_t>((idx - 5) % 3)];
  }
  static constexpr int GetReward(int idx) {
    if (idx < 1) return 0;
    return idx <= 4 ? idx * 100 : rewardList[static_cast<size_t>((idx - 5) % 3)];
  }
  // The first and last stage of block `idx`.
  static constexpr int FirstStage(int idx) { return STAGES_PER_BLOCK * idx - (STAGES_PER_BLOCK - 1); }
  static constexpr int LastStage(int idx) { return STAGES_PER_BLOCK * idx; }
};

// The monthly trophy bonus of the challenge calendar: a month of gold trophies pays once.
struct TrophyBonusData {
  static constexpr int BonusCoin = 1500;
  static constexpr int BonusHint = 10;
};
