#pragma once
// The solver's table of fully explored boards that failed, with the number of steps each took, so a
// board reached again by another order of pours is skipped in one step yet counted exactly. Keys are
// whole canonical boards, never hashes alone, so a hit is always the same board. Owned by one search
// and dropped with it; it stops growing at its size limit (the search then only gets slower).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class HintMemo {
 public:
  // A canonical board: each cup's part (its four codes + 1 as nibbles, so codes up to 14, and the
  // depth of its top run above them), sorted, so the order of the cups does not matter; up to 14
  // cups, the rest 0.
  static constexpr int MAX_CUPS_IN_KEY = 14;
  using Key = std::array<uint32_t, MAX_CUPS_IN_KEY>;
  // About 25 MB at the limit; the hardest boards of the game's size classes need a seventh of it.
  static constexpr size_t DEFAULT_MAX_ENTRIES = size_t{1} << 18;

 private:
  // One cache line: a hit reads its key and its count together.
  struct alignas(64) Entry {
    Key key;
    int64_t steps;
  };

 public:
  // The most memory one entry may cost: the entry itself, and up to four slots right after the slots
  // doubled and two more of the old ones while they move.
  static constexpr size_t BYTES_PER_ENTRY = sizeof(Entry) + 6 * sizeof(uint64_t);

  explicit HintMemo(size_t maxEntries = DEFAULT_MAX_ENTRIES);

  // A board's hash is the sum of a hash of each cup's part of the key, so the search keeps it current
  // in a few operations per pour and it does not depend on the order of the cups.
  static uint64_t CupHash(uint32_t cupPart) {
    uint64_t x = cupPart + 0x9e3779b97f4a7c15ULL;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
  }

  // The key of a board whose cups have the first `n` of `parts`.
  static Key Sorted(Key parts, size_t n) {
    for (size_t k = 1; k < n; ++k) {
      const uint32_t part = parts[k];
      size_t at = k;
      for (; at > 0 && parts[at - 1] > part; --at) parts[at] = parts[at - 1];
      parts[at] = part;
    }
    return parts;
  }
  // `key` (of n cups) with the parts oldA and oldB, which it holds, replaced by newA and newB: what a
  // pour makes of a board's key. The search builds one on every hit and for nearly every board it
  // enters, so every part's new place is counted rather than searched for, without a branch to guess.
  static Key Replaced(const Key& key, size_t n, uint32_t oldA, uint32_t oldB, uint32_t newA, uint32_t newB) {
    // Where the old parts stand: the first of their value, the second one after it if they are equal.
    size_t outA = 0;
    size_t outB = oldA == oldB;
    for (size_t k = 0; k < n; ++k) {
      outA += key[k] < oldA;
      outB += key[k] < oldB;
    }
    const uint32_t low = std::min(newA, newB);
    const uint32_t high = std::max(newA, newB);
    constexpr size_t DISCARD = MAX_CUPS_IN_KEY;
    std::array<uint32_t, MAX_CUPS_IN_KEY + 1> out{};
    size_t lowAt = 0;
    size_t highAt = 1;
    for (size_t k = 0; k < n; ++k) {
      const uint32_t v = key[k];
      const bool taken = k == outA || k == outB;
      const size_t takenMask = size_t{0} - taken;
      const size_t kept = k - (outA < k) - (outB < k);  // its place among the parts kept
      out[(DISCARD & takenMask) | ((kept + (low <= v) + (high <= v)) & ~takenMask)] = v;
      lowAt += !taken && v < low;
      highAt += !taken && v < high;
    }
    out[lowAt] = low;
    out[highAt] = high;
    Key replaced;
    std::copy_n(out.begin(), MAX_CUPS_IN_KEY, replaced.begin());
    return replaced;
  }

  // The recorded step count of the board with hash `hash`, or -1 when it is not in the table.
  // `makeKey()` builds the board's whole key; it is called only when an entry's hash matches.
  template <class MakeKey>
  int64_t Find(uint64_t hash, MakeKey&& makeKey) const {
    if (m_size == 0) return -1;
    const uint64_t tag = TagOf(hash);
    bool made = false;
    Key key{};
    for (size_t slot = Position(tag);; slot = (slot + 1) & m_mask) {
      const uint64_t at = m_slots[slot];
      if (at == 0) return -1;
      if ((at & TAG_MASK) != tag) continue;
      if (!made) {
        key = makeKey();
        made = true;
      }
      const Entry& entry = EntryAt(at);
      if (Same(entry.key, key)) return entry.steps;
    }
  }
  // Records a failed board (steps >= 0); ignored once the table holds its maximum.
  void Insert(uint64_t hash, const Key& key, int64_t steps);

  size_t Size() const { return m_size; }
  bool IsFull() const { return m_size >= m_maxEntries; }

 private:
  // A slot is 0 when free, else the high half of the board's hash over the entry's number + 1: eight
  // slots to a cache line, and an entry is read only where the hash matches. The high half also gives
  // the slot's home, so the table grows by moving slots alone; entries stay where they were written,
  // in blocks.
  static constexpr uint64_t TAG_MASK = ~uint64_t{0} << 32;
  static constexpr size_t ENTRIES_PER_BLOCK = 1024;
  static uint64_t TagOf(uint64_t hash) { return hash & TAG_MASK; }
  size_t Position(uint64_t slotOrTag) const { return static_cast<size_t>(slotOrTag >> 32) & m_mask; }
  const Entry& EntryAt(uint64_t slot) const {
    const size_t index = static_cast<uint32_t>(slot) - 1;
    return m_blocks[index / ENTRIES_PER_BLOCK][index % ENTRIES_PER_BLOCK];
  }

  // Key equality without a call to memcmp: the table compares a key on every hit.
  static bool Same(const Key& a, const Key& b) {
    uint32_t differ = 0;
    for (size_t k = 0; k < a.size(); ++k) differ |= a[k] ^ b[k];
    return differ == 0;
  }

  void Grow();

  std::vector<uint64_t> m_slots;
  std::vector<std::unique_ptr<Entry[]>> m_blocks;
  size_t m_mask = 0;
  size_t m_size = 0;
  size_t m_maxEntries;
};
