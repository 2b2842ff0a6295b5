#pragma once
// The clear screen's tables: the stars a board earns from its moves, the gold paid for newly earned
// stars, and the stages whose first clear is reported as a milestone.

// The score of a board won in `moves` moves against target T: 3 stars up to T moves, 2 up to
// 2T − T/2, then 1 (never 0).
int ClearScoreFor(int targetMove, int moves);
// Gold for the stars newly earned: 10, 20 and 30 for the first, second and third star, paid only for
// the top `newStars` of the `score` stars.
int ClearGoldFor(int score, int newStars);
// The stage numbers whose first clear is reported as a milestone.
bool IsReachMilestone(int stage);
