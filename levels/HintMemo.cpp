#include "levels/HintMemo.h"

#include <algorithm>

namespace {
constexpr size_t INITIAL_SLOTS = 1024;
}  // namespace

// An entry's number + 1 fills the low half of its slot, and the high half reaches 2^32 slots.
HintMemo::HintMemo(size_t maxEntries) : m_maxEntries(std::min<size_t>(maxEntries, size_t{1} << 31)) {}

void HintMemo::Insert(uint64_t hash, const Key& key, int64_t steps) {
  if (IsFull() || steps < 0) return;
  // Keep the load at or below one half so probes stay short.
  if (m_slots.empty() || (m_size + 1) * 2 > m_slots.size()) Grow();
  const uint64_t tag = TagOf(hash);
  for (size_t slot = Position(tag);; slot = (slot + 1) & m_mask) {
    const uint64_t at = m_slots[slot];
    if (at == 0) {
      if (m_size % ENTRIES_PER_BLOCK == 0) m_blocks.push_back(std::make_unique_for_overwrite<Entry[]>(ENTRIES_PER_BLOCK));
      m_blocks.back()[m_size % ENTRIES_PER_BLOCK] = Entry{key, steps};
      ++m_size;
      m_slots[slot] = tag | m_size;
      return;
    }
    if ((at & TAG_MASK) == tag && Same(EntryAt(at).key, key)) return;
  }
}

void HintMemo::Grow() {
  const size_t count = std::max(INITIAL_SLOTS, m_slots.size() * 2);
  std::vector<uint64_t> old = std::move(m_slots);
  m_slots.assign(count, 0);
  m_mask = count - 1;
  for (const uint64_t at : old) {
    if (at == 0) continue;
    size_t slot = Position(at);
    while (m_slots[slot] != 0) slot = (slot + 1) & m_mask;
    m_slots[slot] = at;
  }
}
