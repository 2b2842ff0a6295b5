/*
 * Turns a won board into stars, gold and stored progress. PayClear is the entry point: it rates
 * the moves with ClearScoreFor, compares the result with the stored best, prices the difference
 * with ClearGoldFor, and hands gold and score changes to the ledger together. The analytics events
 * come after the payment, so they read the updated scores.
 */
#include "core/ClearScore.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/GameData.h"
#include "data/Ledger.h"
#include "data/MissionData.h"
#include "engine/base/LocalizationFormat.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"

namespace {
constexpr std::array<int, 7> REACH_MILESTONES = {20, 50, 70, 100, 125, 150, 300};
}  // namespace

int ClearScoreFor(int targetMove, int moves) {
  const int64_t left = 2 * int64_t{targetMove} - moves;  // a stored target may be near the int limit
  // For a target of 10, 10 moves leave 10 and earn 3 stars, 11 to 15 leave 9 to 5 and earn 2, and
  // 16 leave 4 and earn 1.
  if (left < targetMove / 2) return 1;
  if (left < targetMove) return 2;
  return 3;
}

int ClearGoldFor(int score, int newStars) {
  int gold = 0;
  // A score of 3 with 2 new stars runs i over 1 and 2 and gives 20 + 30 = 50. With no new stars
  // the range is empty and the gold is 0.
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
  const int stage = data.Stage();
  const DateTime date = data.Challenge();
  const int best = challenge ? data.GetChallengeScore(date) : data.GetStageScore(stage);
  // A best of 0 means not cleared yet, as a clear scores at least 1. An equal or lower score
  // leaves newStars at 0, so it pays nothing.
  const bool better = best == 0 || best < reward.score;
  if (better) reward.newStars = reward.score - best;
  reward.gold = ClearGoldFor(reward.score, reward.newStars);

  Grant grant;
  grant.gold = reward.gold;
  grant.placement = "Game Clear";
  // The best score is the clear's mark: stored with its gold and its stars' mission count, or none
  // of them, so a clear that was cut short pays in full when the board is won again.
  Ledger::Pay(grant, [&] {
    if (better && challenge) {
      OrderedMap<std::string, int> scores = data.ChallengeScore();
      scores.Set(date.ToShortDateString(), reward.score);
      data.ChallengeScore(scores);
    } else if (better) {
      OrderedMap<int, int> scores = data.StageScore();
      scores.Set(stage, reward.score);
      data.StageScore(scores);
    }
    data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_STAR, reward.newStars));
  });

  if (challenge) {
    // The value is the stored best, not this clear's score: a 1 after an earlier 3 logs 3.
    Analytics::Current().LogEvent("ChallengeClear", {{"level", challengeTitle}, {"value", data.GetChallengeScore(date)}});
    return reward;
  }
  // Uses the best read before the payment; reading it again here would give the new score and no
  // clear would count as the first.
  if (best == 0 && IsReachMilestone(stage)) {
    const std::string reach = FormatText("StageReach_{0}", stage);
    Analytics::Current().LogEvent(reach);
    Attribution::Current().SendEvent(reach);
  }
  Analytics::Current().LogEvent("StageClear", {{"level", stage}, {"value", data.GetStageScore(stage)}});
  return reward;
}
