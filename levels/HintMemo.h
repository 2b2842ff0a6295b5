#pragma once
// The solver's table of fully explored boards that failed, with the number of steps each took, so a
// board reached again by another order of pours is skipped in one step yet counted exactly. Keys are
// whole canonical boards, never hashes alone, so a hit is always the same board. Owned by one search
// and dropped with it; it stops growing at its size limit (the search then only gets slower).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class HintMemo {
 public:
  // A canonical board: 19 bits per cup (four codes + 1 as nibbles, so codes up to 14, and the depth
  // of the top run), cup 0 in the lowest bits; up to 14 cups.
  using Key = std::array<uint64_t, 5>;
  static constexpr int BITS_PER_CUP = 19;
  static constexpr int MAX_CUPS_IN_KEY = 14;
  // About 24 MB at the limit; the hardest boards of the game's size classes need a tenth of it.
  static constexpr size_t DEFAULT_MAX_ENTRIES = size_t{1} << 18;
  // The most memory one entry may cost: a slot and a key, up to four slots per entry right after the
  // table doubled and two more of the old table while it moves.
  static constexpr size_t BYTES_PER_ENTRY = 6 * (2 * sizeof(uint64_t) + sizeof(Key));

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

  // The recorded step count of the board with hash `hash`, or -1 when it is not in the table.
  // `makeKey()` builds the board's whole key; it is called only when an entry's hash matches.
  template <class MakeKey>
  int64_t Find(uint64_t hash, MakeKey&& makeKey) const {
    if (m_size == 0) return -1;
    bool made = false;
    Key key{};
    for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
      const Slot& at = m_slots[slot];
      if (at.steps < 0) return -1;
      if (at.hash != hash) continue;
      if (!made) {
        key = makeKey();
        made = true;
      }
      if (m_keys[slot] == key) return at.steps;
    }
  }
  // Records a failed board (steps >= 0); ignored once the table holds its maximum.
  void Insert(uint64_t hash, const Key& key, int64_t steps);

  size_t Size() const { return m_size; }
  bool IsFull() const { return m_size >= m_maxEntries; }

 private:
  // Hashes and counts apart from the keys: a probe reads only these, four to a cache line, and a
  // key only where the hash matches.
  struct Slot {
    uint64_t hash = 0;
    int64_t steps = -1;  // -1: a free slot
  };

  void Grow();

  std::vector<Slot> m_slots;
  std::vector<Key> m_keys;
  size_t m_mask = 0;
  size_t m_size = 0;
  size_t m_maxEntries;
};
