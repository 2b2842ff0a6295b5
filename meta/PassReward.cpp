/*
 * Holds the pass rewards as a constant table and answers lookups into it by level, track and kind.
 * The small helpers each fill one column of a cell, so an entry reads as an amount of one kind;
 * the last row writes two cells out in full because they mix gold with skins.
 */
#include "meta/PassReward.h"

#include <cstddef>

namespace {
constexpr int N = -1;  // no skin
// An amount of one kind: gold, undo, hint, add-cup.
constexpr PassReward::Cell Gold(int n) { return {n, 0, 0, 0, N, N, N}; }
constexpr PassReward::Cell Undo(int n) { return {0, n, 0, 0, N, N, N}; }
constexpr PassReward::Cell Hint(int n) { return {0, 0, n, 0, N, N, N}; }
constexpr PassReward::Cell CupAdd(int n) { return {0, 0, 0, n, N, N, N}; }
// The skin columns hold −1 here, not 0, so an empty cell reads the same as a lookup outside the
// table.
constexpr PassReward::Cell NOTHING{0, 0, 0, 0, N, N, N};
}  // namespace

// clang-format off
const std::array<PassReward::Level, PassReward::LEVEL_COUNT + 1> PassReward::rewardList = {{
    {NOTHING, NOTHING, NOTHING},
    {Hint(2), Hint(6), CupAdd(4)},            // 1
    {Undo(2), Undo(6), Hint(10)},             // 2
    {Hint(2), Hint(6), Undo(10)},             // 3
    {Undo(2), Undo(6), Hint(10)},             // 4
    {Hint(4), Hint(10), Undo(10)},            // 5
    {Undo(4), Undo(10), Hint(20)},            // 6
    {Hint(4), Hint(10), Undo(20)},            // 7
    {Undo(4), Undo(10), Gold(700)},           // 8
    {CupAdd(2), CupAdd(4), Gold(900)},        // 9
    {Gold(500), Gold(1000), CupAdd(8)},       // 10
    {Undo(8), Undo(20), Hint(40)},            // 11
    {Hint(8), Hint(20), Undo(40)},            // 12
    {Undo(8), Undo(20), Hint(48)},            // 13
    {Hint(8), Hint(20), Undo(48)},            // 14
    {Undo(10), Undo(24), Gold(2000)},         // 15
    {Hint(10), Hint(24), Gold(2000)},         // 16
    {Gold(700), Gold(1400), Gold(2400)},      // 17
    {Gold(900), Gold(1800), Gold(2400)},      // 18
    {Gold(1100), Gold(2200), Gold(3600)},     // 19
    {Gold(1500),                              // 20
     PassReward::Cell{3000, 0, 0, 0, 2, N, N},
     PassReward::Cell{4800, 0, 0, 0, N, 3, 3}},
}};
// clang-format on

int PassReward::GetRewards(int level, int pass, int reward) {
  // An index out of range gives the empty value of its kind: level 21 gives 0 for gold and −1 for
  // a cup skin. A negative kind gives 0.
  if (level < 0 || level > LEVEL_COUNT || pass < 0 || pass >= TRACK_COUNT || reward < 0 || reward >= KIND_COUNT)
    return reward >= REWARD_CUPSKIN ? -1 : 0;
  return rewardList[static_cast<size_t>(level)][static_cast<size_t>(pass)][static_cast<size_t>(reward)];
}
