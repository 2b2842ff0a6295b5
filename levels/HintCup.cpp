/*
 * Reads and edits one cup's slot codes and hidden marks, and copies laid-out cups into that form.
 * Lookups scan down from the top slot and skip empty ones, while pushes fill the lowest empty
 * slot, so in a cup without gaps the last unit pushed is the first popped. Pops and pushes leave
 * the marks alone, so a pour must refresh them itself.
 */
#include "levels/HintCup.h"

bool HintCup::isSorted() const { return IsSettledCup(m_waters); }

int HintCup::waterCount() const {
  int count = 0;
  for (const int code : m_waters) count += code != CODE_EMPTY;
  return count;
}

int HintCup::peekWater() const {
  for (int s = CUP_CAPACITY - 1; s >= 0; --s) {
    if (m_waters[s] != CODE_EMPTY) return m_waters[s];
  }
  return CODE_EMPTY;
}

int HintCup::waterDepth() const { return PourableRun(Codes()); }

int HintCup::popWater() {
  for (int s = CUP_CAPACITY - 1; s >= 0; --s) {
    if (m_waters[s] != CODE_EMPTY) {
      const int code = m_waters[s];
      m_waters[s] = CODE_EMPTY;
      return code;
    }
  }
  return CODE_EMPTY;
}

void HintCup::pushWater(int water) {
  for (int s = 0; s < CUP_CAPACITY; ++s) {
    if (m_waters[s] == CODE_EMPTY) {
      m_waters[s] = water;
      return;
    }
  }
}

void HintCup::CheckHidden() {
  bool seenTop = false;
  for (int s = CUP_CAPACITY - 1; s >= 0; --s) {
    if (m_waters[s] == CODE_EMPTY) {
      m_isHidden[s] = false;
    } else if (!seenTop) {
      m_isHidden[s] = false;
      // Set only at an occupied slot, so the comparison with slot s + 1 below never reads past the
      // array.
      seenTop = true;
    } else if (m_waters[s] == m_waters[s + 1]) {
      m_isHidden[s] = false;
    } else {
      // Deeper marks stay: with codes 2, 1, 1 from the bottom, slots 2 and 1 are revealed and slot
      // 0 keeps its mark.
      break;
    }
  }
}

void HintCup::SetHidden() {
  for (int s = 0; s < CUP_CAPACITY - 1; ++s) m_isHidden[s] = m_waters[s] != CODE_EMPTY;
}

HintCup HintCup::From(const CupContents& cup) {
  HintCup copy;
  for (int s = 0; s < cup.count && s < CUP_CAPACITY; ++s) {
    copy.m_waters[s] = cup.units[s].code;
    copy.m_isHidden[s] = cup.units[s].hidden;
  }
  return copy;
}

std::vector<HintCup> HintCupsFrom(const std::vector<CupContents>& cups) {
  std::vector<HintCup> copy;
  copy.reserve(cups.size());
  for (const auto& cup : cups) copy.push_back(HintCup::From(cup));
  return copy;
}

bool IsBoardSorted(const std::vector<HintCup>& cups) {
  for (const auto& cup : cups) {
    if (!cup.isSorted()) return false;
  }
  // A board with no cups also counts as sorted.
  return true;
}
