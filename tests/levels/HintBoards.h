#pragma once
// Boards for the solver's tests, written as short literals or generated from a seed.

#include <string_view>
#include <vector>

#include "engine/base/Random.h"
#include "levels/HintCup.h"
#include "levels/HintScript.h"
#include "levels/RandomStage.h"
#include "levels/StageLayout.h"

// "0? 2 2 | 1 1 | " → cups separated by '|', units bottom first, '?' marks the unit before it hidden.
inline std::vector<HintCup> Board(std::string_view text) {
  std::vector<HintCup> cups(1);
  int slot = 0;
  for (const char c : text) {
    if (c == '|') {
      cups.emplace_back();
      slot = 0;
    } else if (c >= '0' && c <= '9') {
      cups.back().m_waters[static_cast<size_t>(slot++)] = c - '0';
    } else if (c == '?') {
      cups.back().m_isHidden[static_cast<size_t>(slot - 1)] = true;
    }
  }
  return cups;
}

inline std::vector<HintMove> Moves(std::initializer_list<std::pair<int, int>> pairs) {
  std::vector<HintMove> moves;
  for (const auto& [from, to] : pairs) moves.push_back(HintMove{from, to, 0});
  return moves;
}

// The from → to pairs of a list, without the depths.
inline std::vector<std::pair<int, int>> Pairs(const std::vector<HintMove>& moves) {
  std::vector<std::pair<int, int>> pairs;
  for (const auto& m : moves) pairs.emplace_back(m.moveFrom, m.moveTo);
  return pairs;
}

// A generated board of `cups` cups as the game lays it out: 5 … 12 as built, 13 as a 12-cup board
// with the extra empty cup added; `tight` drops one empty cup (a stage text may be that hard). Then
// up to `maxPours` random pours under the game's rule, as a player might have made them before
// asking for a hint.
inline std::vector<HintCup> GeneratedBoard(int cups, bool hidden, Random& random, int maxPours = 0,
                                           bool tight = false) {
  const int built = cups > MAX_GENERATED_CUPS ? MAX_GENERATED_CUPS : cups;
  const StageText text = BuildRandomBoard(built, hidden, random);
  std::vector<HintCup> board = HintCupsFrom(*LayOutWaters(text.waterList, built, hidden));
  while (static_cast<int>(board.size()) < cups) board.emplace_back();
  if (tight) board.pop_back();
  const int pours = maxPours > 0 ? random.Range(0, maxPours + 1) : 0;
  for (int made = 0, tries = 0; made < pours && tries < 500; ++tries) {
    const int n = static_cast<int>(board.size());
    if (HintScript::GamePour(board, random.Range(0, n), random.Range(0, n)) > 0) ++made;
  }
  return board;
}
