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
  // of the top run), cup 0 in the lowest bits; up to 13 cups.
  using Key = std::array<uint64_t, 4>;
  static constexpr int BITS_PER_CUP = 19;
  static constexpr int MAX_CUPS_IN_KEY = 13;
  // About 20 MB at the limit; the hardest boards of the game's size classes need a tenth of it.
  static constexpr size_t DEFAULT_MAX_ENTRIES = size_t{1} << 18;

  explicit HintMemo(size_t maxEntries = DEFAULT_MAX_ENTRIES);

  // The recorded step count of the board, or -1 when it is not in the table.
  int64_t Find(const Key& key) const;
  // Records a failed board; ignored once the table holds its maximum.
  void Insert(const Key& key, int64_t steps);

  size_t Size() const { return m_size; }
  bool IsFull() const { return m_size >= m_maxEntries; }

 private:
  struct Entry {
    Key key;
    int64_t steps;
  };
  static constexpr uint64_t EMPTY_WORD = ~uint64_t{0};  // no real key starts with 64 set bits

  static uint64_t Hash(const Key& key);
  void Grow();

  std::vector<Entry> m_entries;
  size_t m_mask = 0;
  size_t m_size = 0;
  size_t m_maxEntries;
};
