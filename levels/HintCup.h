#pragma once
// The solver's own copy of one cup and of one pour. The solver and the generator work on these plain
// codes and hidden marks, never on the cups on screen, so they run without a window. A copy keeps the
// true code of a hidden unit; being hidden only limits how far a run reaches.

#include <array>
#include <vector>

#include "levels/StageLayout.h"

// One pour of the solver: `depth` units from cup `moveFrom` to cup `moveTo`. (-1, -1) is the null
// move, which means "no solution" (the owner suggests a restart).
struct HintMove {
  int moveFrom = -1;
  int moveTo = -1;
  int depth = 0;  // units moved, as the search counted them

  bool isNull() const { return moveFrom == -1 && moveTo == -1; }
  static HintMove Null() { return HintMove{}; }
  friend bool operator==(const HintMove&, const HintMove&) = default;
};

// One cup of the copy, slot 0 at the bottom; CODE_EMPTY is an empty slot. A new cup is empty and
// unmarked.
struct HintCup {
  std::array<int, CUP_CAPACITY> m_waters = EMPTY_CUP_CODES;
  std::array<bool, CUP_CAPACITY> m_isHidden{};

  // The cup is settled (IsSettledCup): all four slots hold the same code, so an empty cup is sorted
  // and a partly filled cup is not.
  bool isSorted() const;
  // The cup is complete (IsCompleteCup): full of one colour.
  bool isComplete() const { return IsCompleteCup(m_waters); }
  bool isFull() const { return m_waters[CUP_CAPACITY - 1] != CODE_EMPTY; }
  bool isNotFull() const { return !isFull(); }
  bool isEmpty() const { return m_waters[0] == CODE_EMPTY; }
  bool isNotEmpty() const { return !isEmpty(); }
  int emptySpace() const { return CUP_CAPACITY - waterCount(); }
  int waterCount() const;
  int peekWater() const;  // code of the highest occupied slot, CODE_EMPTY when empty
  // Length of the top run: equal codes walking down from the top, stopping at another code and at any
  // hidden slot before counting it (a hidden top unit gives 0).
  int waterDepth() const;

  // Empties the highest occupied slot and returns its code (CODE_EMPTY when empty). The slot keeps its mark.
  int popWater();
  // Writes the code into the lowest empty slot, leaving its mark as it is; nothing when full.
  void pushWater(int water);
  // Reveals the top run, hidden units of the same code included, and clears the marks of empty slots.
  void CheckHidden();
  // Marks each of slots 0 … 2 hidden exactly when it is occupied; slot 3 keeps its mark.
  void SetHidden();

  // The cup as the pour rule reads it.
  CupCodes Codes() const { return {m_waters, m_isHidden}; }

  static HintCup From(const CupContents& cup);
  friend bool operator==(const HintCup&, const HintCup&) = default;
};

// The copy of a laid-out board, cup by cup.
std::vector<HintCup> HintCupsFrom(const std::vector<CupContents>& cups);

// Every cup is sorted (empty, or four of one code).
bool IsBoardSorted(const std::vector<HintCup>& cups);
