#include "core/HintBoard.h"

// A cup on screen and its plain copy are slot for slot the same cup.
static_assert(CupScript::CAPACITY == CUP_CAPACITY);
static_assert(CupScript::MIN_IDX == 0 && CupScript::MAX_IDX == CUP_CAPACITY - 1);

CupCodes CodesOf(const CupScript& cup) {
  CupCodes codes;
  for (size_t s = 0; s < CUP_CAPACITY; ++s) {
    codes.codes[s] = cup.m_Waters[s].m_waterCode;
    codes.hidden[s] = cup.m_Waters[s].m_isHidden;
  }
  return codes;
}

std::vector<HintCup> HintCupsOf(const std::vector<const CupScript*>& activeCups) {
  std::vector<HintCup> copy;
  copy.reserve(activeCups.size());
  for (const CupScript* cup : activeCups) {
    const CupCodes codes = CodesOf(*cup);
    HintCup hintCup;
    hintCup.m_waters = codes.codes;
    hintCup.m_isHidden = codes.hidden;
    copy.push_back(hintCup);
  }
  return copy;
}
