#pragma once
// The maths of punch and shake, as pure functions of progress so tests and the tween share them.
//
// Punch (a kick that springs back): with u = elapsed / duration in 0 … 1 and n = max(1, vibrato ×
// duration) full oscillations,
//     offset(u) = strength × (1 − u) × w(2π·n·u),   w(x) = sin x when sin x ≥ 0, else elasticity × sin x.
// The first swing goes toward `strength`; elasticity 1 swings back just as far past the start,
// 0 never crosses it. offset(0) = offset(1) = 0, and the tween sets the start value exactly at the end.
//
// Shake (a random jitter): k = max(1, round(vibrato × duration)) shake points, evenly spaced in time,
// joined by straight lines, starting and ending at offset 0. Point i (1 … k − 1) lies in direction
// θi at distance |strength| × (fadeOut ? 1 − i / k : 1), where θ1 is uniform in 0 … 360° and each
// next θ turns by 180° ± a uniform amount up to `randomness` degrees, so the jitter swings back and
// forth. A vector strength scales the x and y parts separately. Directions come from Random::Current(),
// drawn when the shake starts, so a seeded test replays the same path.

#include <vector>

#include "engine/base/Vector.h"

class Random;


Vector2 PunchOffset(Vector2 strength, float u, float duration, int vibrato, float elasticity);
float PunchOffset(float strength, float u, float duration, int vibrato, float elasticity);

// The shake path's points (k + 1 of them, first and last zero) for a strength vector.
std::vector<Vector2> ShakePoints(Vector2 strength, float duration, int vibrato, float randomness, bool fadeOut,
                                 Random& random);
// The offset at progress u along such a path.
Vector2 ShakeOffset(const std::vector<Vector2>& points, float u);
