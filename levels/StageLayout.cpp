/*
 * Deals a water list onto cups by walking it backwards, and gives nothing for a cup count or code
 * out of range.
 */
#include "levels/StageLayout.h"

std::optional<std::vector<CupContents>> LayOutWaters(const std::vector<int>& waters, int cupCount, bool hidden) {
  if (cupCount < 1 || cupCount > MAX_CUPS) return std::nullopt;
  std::vector<CupContents> cups(static_cast<size_t>(cupCount));
  // `next` walks the list from its end; each cup consumes up to four positions.
  long next = static_cast<long>(waters.size()) - 1;
  for (auto& cup : cups) {
    for (int position = 0; position < CUP_CAPACITY && next >= 0; ++position, --next) {
      const int code = waters[static_cast<size_t>(next)];
      if (!IsBoardCode(code)) return std::nullopt;
      if (code == CODE_EMPTY) continue;
      // Slots count placed units, not positions: codes read as 3, -1, 5 land in slots 0 and 1.
      const int slot = cup.count++;
      cup.units[static_cast<size_t>(slot)] = LaidUnit{code, hidden && slot < CUP_CAPACITY - 1};
    }
  }
  return cups;
}
