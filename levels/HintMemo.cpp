#include "levels/HintMemo.h"

#include <algorithm>

namespace {
constexpr size_t INITIAL_SLOTS = 1024;
}  // namespace

HintMemo::HintMemo(size_t maxEntries) : m_maxEntries(maxEntries) {}

void HintMemo::Insert(uint64_t hash, const Key& key, int64_t steps) {
  if (IsFull() || steps < 0) return;
  // Keep the load at or below one half so probes stay short.
  if (m_slots.empty() || (m_size + 1) * 2 > m_slots.size()) Grow();
  for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
    Slot& at = m_slots[slot];
    if (at.steps < 0) {
      at = Slot{hash, steps};
      m_keys[slot] = key;
      ++m_size;
      return;
    }
    if (at.hash == hash && m_keys[slot] == key) return;
  }
}

void HintMemo::Grow() {
  const size_t count = std::max(INITIAL_SLOTS, m_slots.size() * 2);
  std::vector<Slot> oldSlots = std::move(m_slots);
  std::vector<Key> oldKeys = std::move(m_keys);
  m_slots.assign(count, Slot{});
  m_keys.assign(count, Key{});
  m_mask = count - 1;
  for (size_t k = 0; k < oldSlots.size(); ++k) {
    if (oldSlots[k].steps < 0) continue;
    size_t slot = oldSlots[k].hash & m_mask;
    while (m_slots[slot].steps >= 0) slot = (slot + 1) & m_mask;
    m_slots[slot] = oldSlots[k];
    m_keys[slot] = oldKeys[k];
  }
}
