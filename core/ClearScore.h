#pragma once
// The clear screen's tables (the stars a board earns from its moves, the gold paid for newly earned
// stars, the stages whose first clear is reported as a milestone) and its payment, which the screen
// only presents.

#include <string>

// The score of a board won in `moves` moves against target T: 3 stars up to T moves, 2 up to
// 2T − T/2, then 1 (never 0).
int ClearScoreFor(int targetMove, int moves);
// Gold for the stars newly earned: 10, 20 and 30 for the first, second and third star, paid only for
// the top `newStars` of the `score` stars.
int ClearGoldFor(int score, int newStars);
// The stage numbers whose first clear is reported as a milestone.
bool IsReachMilestone(int stage);

// What a won board was paid.
struct ClearReward {
  int score = 3;     // stars (trophies) of this clear, 1 … 3
  int newStars = 0;  // over the stored best
  int gold = 0;      // for them
};
// Scores a won board of `moves` pours against `targetMove`, stores the better score for the stage
// (or the current challenge date), pays the gold for the stars newly earned and counts them in the
// star mission; then logs the clear ("StageClear", or "ChallengeClear" titled `challengeTitle`).
ClearReward PayClear(bool challenge, int targetMove, int moves, const std::string& challengeTitle);
