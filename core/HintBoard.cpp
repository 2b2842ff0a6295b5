#include "core/HintBoard.h"

std::vector<HintCup> HintCupsOf(const std::vector<const CupScript*>& activeCups) {
  std::vector<HintCup> copy;
  copy.reserve(activeCups.size());
  for (const CupScript* cup : activeCups) {
    HintCup hintCup;
    for (int s = 0; s < CupScript::CAPACITY; ++s) {
      hintCup.m_waters[static_cast<size_t>(s)] = cup->m_Waters[static_cast<size_t>(s)].m_waterCode;
      hintCup.m_isHidden[static_cast<size_t>(s)] = cup->m_Waters[static_cast<size_t>(s)].m_isHidden;
    }
    copy.push_back(hintCup);
  }
  return copy;
}
