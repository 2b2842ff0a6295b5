/*
 * Keeps boards in an open-addressed hash table with linear probing: a key starts at its hashed
 * slot and walks forward, wrapping round, until it meets itself or an empty slot. Entries are
 * never removed, so an empty slot proves absence, and the half-full limit ensures every walk ends.
 */
#include "levels/HintMemo.h"

#include <algorithm>

namespace {
constexpr size_t INITIAL_SLOTS = 1024;

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}
}  // namespace

HintMemo::HintMemo(size_t maxEntries) : m_maxEntries(maxEntries) {}

uint64_t HintMemo::Hash(const Key& key) {
  uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (const uint64_t word : key) h = Mix(h ^ word) + 0x9e3779b97f4a7c15ULL;
  return h;
}

int64_t HintMemo::Find(const Key& key) const {
  // Before the first insert there are no slots to index.
  if (m_size == 0) return -1;
  for (size_t slot = Hash(key) & m_mask;; slot = (slot + 1) & m_mask) {
    const Entry& entry = m_entries[slot];
    if (entry.key[0] == EMPTY_WORD) return -1;
    if (entry.key == key) return entry.steps;
  }
}

void HintMemo::Insert(const Key& key, int64_t steps) {
  if (IsFull()) return;
  // Keep the load at or below one half so probes stay short.
  if (m_entries.empty() || (m_size + 1) * 2 > m_entries.size()) Grow();
  for (size_t slot = Hash(key) & m_mask;; slot = (slot + 1) & m_mask) {
    Entry& entry = m_entries[slot];
    if (entry.key[0] == EMPTY_WORD) {
      entry = Entry{key, steps};
      ++m_size;
      return;
    }
    // A duplicate keeps the step count recorded first.
    if (entry.key == key) return;
  }
}

void HintMemo::Grow() {
  // Doubling from 1024 keeps a power of two, which the mask needs; the 513th entry brings 2048
  // slots.
  const size_t slots = std::max(INITIAL_SLOTS, m_entries.size() * 2);
  std::vector<Entry> old = std::move(m_entries);
  m_entries.assign(slots, Entry{Key{EMPTY_WORD, 0, 0, 0}, 0});
  m_mask = slots - 1;
  m_size = 0;
  for (const Entry& entry : old) {
    if (entry.key[0] == EMPTY_WORD) continue;
    // The new mask changes home slots, so entries are placed again; keys are already unique and
    // need no comparison.
    for (size_t slot = Hash(entry.key) & m_mask;; slot = (slot + 1) & m_mask) {
      if (m_entries[slot].key[0] == EMPTY_WORD) {
        m_entries[slot] = entry;
        ++m_size;
        break;
      }
    }
  }
}
