#include "core/ClearScore.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/GameData.h"
#include "data/MissionData.h"
#include "engine/base/LocalizationFormat.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"

namespace {
constexpr std::array<int, 7> REACH_MILESTONES = {20, 50, 70, 100, 125, 150, 300};
}  // namespace

int ClearScoreFor(int targetMove, int moves) {
  const int64_t left = 2 * int64_t{targetMove} - moves;  // a stored target may be near the int limit
  if (left < targetMove / 2) return 1;
  if (left < targetMove) return 2;
  return 3;
}

int ClearGoldFor(int score, int newStars) {
  int gold = 0;
  for (int i = score - newStars; i <= score - 1; ++i) gold += 10 * (i + 1);
  return gold;
}

bool IsReachMilestone(int stage) {
  return std::find(REACH_MILESTONES.begin(), REACH_MILESTONES.end(), stage) != REACH_MILESTONES.end();
}

ClearReward PayClear(bool challenge, int targetMove, int moves, const std::string& challengeTitle) {
  GameData& data = GameData::Instance();
  ClearReward reward;
  reward.score = ClearScoreFor(targetMove, moves);
  if (!challenge) {
    const int stage = data.Stage();
    const int best = data.GetStageScore(stage);
    if (best == 0 || best < reward.score) {
      reward.newStars = reward.score - best;
      OrderedMap<int, int> scores = data.StageScore();
      scores.Set(stage, reward.score);
      data.StageScore(scores);
      if (best == 0 && IsReachMilestone(stage)) {
        const std::string reach = FormatText("StageReach_{0}", stage);
        Analytics::Current().LogEvent(reach);
        Attribution::Current().SendEvent(reach);
      }
    }
    Analytics::Current().LogEvent("StageClear", {{"level", stage}, {"value", data.GetStageScore(stage)}});
  } else {
    const DateTime date = data.Challenge();
    const int best = data.GetChallengeScore(date);
    if (best == 0 || best < reward.score) {
      reward.newStars = reward.score - best;
      OrderedMap<std::string, int> scores = data.ChallengeScore();
      scores.Set(date.ToShortDateString(), reward.score);
      data.ChallengeScore(scores);
    }
    Analytics::Current().LogEvent("ChallengeClear", {{"level", challengeTitle}, {"value", data.GetChallengeScore(date)}});
  }
  reward.gold = ClearGoldFor(reward.score, reward.newStars);
  data.GetGold(reward.gold, "Game Clear", GameData::LogType::ModAndLog);
  data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_STAR, reward.newStars));
  return reward;
}
