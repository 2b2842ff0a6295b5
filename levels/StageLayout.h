#pragma once
// How a water list becomes cups. The one rule the game, the solver, the generator and the maker share:
// the list is consumed from its end, four entries per cup, cup 0 first and bottom unit first; an entry
// of -1 counts as a position but places nothing (the cup closes up from the bottom); when the list runs
// out the remaining cups stay empty; entries before the last cupCount × 4 are never read. On a hidden
// stage every unit that lands below the top slot starts hidden.

#include <array>
#include <optional>
#include <vector>

#include "levels/BoardRules.h"

struct LaidUnit {
  int code = CODE_EMPTY;
  bool hidden = false;
  friend bool operator==(const LaidUnit&, const LaidUnit&) = default;
};

struct CupContents {
  std::array<LaidUnit, CUP_CAPACITY> units{};  // bottom first; only the first `count` are used
  int count = 0;
};

// The contents of each of `cupCount` cups, or nothing when the board cannot be laid out (a cup count
// outside 1 … MAX_CUPS, or a code outside -1 … 9 among the entries that are read).
std::optional<std::vector<CupContents>> LayOutWaters(const std::vector<int>& waters, int cupCount, bool hidden);
