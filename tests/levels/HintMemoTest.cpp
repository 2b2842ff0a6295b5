#include "levels/HintMemo.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Random.h"

namespace {

HintMemo::Key Parts(std::initializer_list<uint32_t> parts) {
  HintMemo::Key key{};
  size_t k = 0;
  for (const uint32_t part : parts) key[k++] = part;
  return key;
}

std::string Text(const HintMemo::Key& key) {
  std::string text;
  for (const uint32_t part : key) text += std::to_string(part) + " ";
  return text;
}

// The key a pour makes, built from the board's key, must be the key built from scratch: a wrong
// place for one part would make a board reached again look new to the table.
TEST(HintMemo, AReplacedKeyIsTheKeyOfTheNewParts) {
  struct Case {
    HintMemo::Key parts;
    size_t n, a, b;
    uint32_t newA, newB;
  };
  const Case cases[] = {
      {Parts({5, 1, 9, 3}), 4, 0, 2, 2, 7},            // both between others
      {Parts({5, 1, 9, 3}), 4, 1, 3, 20, 0},           // one above all, one below all
      {Parts({4, 4, 4, 2}), 4, 0, 1, 4, 4},            // equal old parts, equal new ones, as they were
      {Parts({4, 4, 4, 2}), 4, 2, 3, 1, 1},
      {Parts({0, 0, 0, 7, 7}), 5, 1, 3, 7, 0},        // the pour swaps the two parts
      {Parts({3, 8}), 2, 1, 0, 8, 3},
      {Parts({6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2, 6, 2}), 14, 13, 0, 1, 9},  // the widest board
  };
  for (const Case& c : cases) {
    HintMemo::Key after = c.parts;
    after[c.a] = c.newA;
    after[c.b] = c.newB;
    SCOPED_TRACE(Text(c.parts) + "→ " + Text(after));
    EXPECT_EQ(HintMemo::Replaced(HintMemo::Sorted(c.parts, c.n), c.n, c.parts[c.a], c.parts[c.b], c.newA, c.newB),
              HintMemo::Sorted(after, c.n));
  }

  // And on random boards whose cups often share a part, as empty and sealed cups do.
  Random random(2024);
  for (int trial = 0; trial < 20000; ++trial) {
    const size_t n = static_cast<size_t>(random.Range(2, HintMemo::MAX_CUPS_IN_KEY + 1));
    HintMemo::Key parts{};
    for (size_t k = 0; k < n; ++k) parts[k] = static_cast<uint32_t>(random.Range(0, 6)) << (trial % 2 ? 16 : 0);
    const size_t a = static_cast<size_t>(random.Range(0, static_cast<int>(n)));
    size_t b = static_cast<size_t>(random.Range(0, static_cast<int>(n) - 1));
    b += b >= a;
    HintMemo::Key after = parts;
    after[a] = static_cast<uint32_t>(random.Range(0, 6));
    after[b] = static_cast<uint32_t>(random.Range(0, 6));
    ASSERT_EQ(HintMemo::Replaced(HintMemo::Sorted(parts, n), n, parts[a], parts[b], after[a], after[b]),
              HintMemo::Sorted(after, n))
        << Text(parts) << "→ " << Text(after);
  }
}

// Boards whose hashes share all of their bits, their high half (which picks the slot), or nothing,
// so chains of equal slots run long and the table grows many times over them.
TEST(HintMemo, FindsEveryBoardItRecordedAndNoOther) {
  struct Case {
    const char* name;
    uint64_t (*hash)(uint32_t);
  };
  const Case cases[] = {
      {"distinct", [](uint32_t k) { return HintMemo::CupHash(k); }},
      {"one hash", [](uint32_t) { return uint64_t{0x1234567890abcdef}; }},
      {"one high half", [](uint32_t k) { return uint64_t{0xfeedbeef} << 32 | k; }},
      {"one low half", [](uint32_t k) { return uint64_t{k} << 32 | uint64_t{0xfeedbeef}; }},
  };
  constexpr uint32_t BOARDS = 3000;
  auto keyOf = [](uint32_t k) { return Parts({k % 7, k / 7, k * 2 + 1}); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HintMemo memo;
    for (uint32_t k = 0; k < BOARDS; ++k) memo.Insert(c.hash(k), keyOf(k), int64_t{k} * 1000003);
    EXPECT_EQ(memo.Size(), BOARDS);
    for (uint32_t k = 0; k < BOARDS; ++k) {
      ASSERT_EQ(memo.Find(c.hash(k), [&] { return keyOf(k); }), int64_t{k} * 1000003) << k;
      // Another board under the same hash is not there.
      ASSERT_EQ(memo.Find(c.hash(k), [&] { return keyOf(k + BOARDS); }), -1) << k;
    }
    // A board recorded twice keeps its first count.
    memo.Insert(c.hash(5), keyOf(5), 1);
    EXPECT_EQ(memo.Size(), BOARDS);
    EXPECT_EQ(memo.Find(c.hash(5), [&] { return keyOf(5); }), 5 * 1000003);
  }
}

TEST(HintMemo, StopsGrowingAtItsLimit) {
  HintMemo memo(100);
  EXPECT_EQ(memo.Find(1, [] { return Parts({1}); }), -1);  // an empty table answers too
  for (uint32_t k = 0; k < 300; ++k) memo.Insert(HintMemo::CupHash(k), Parts({k}), k);
  EXPECT_EQ(memo.Size(), 100u);
  EXPECT_TRUE(memo.IsFull());
  EXPECT_EQ(memo.Find(HintMemo::CupHash(99), [] { return Parts({99}); }), 99);
  EXPECT_EQ(memo.Find(HintMemo::CupHash(100), [] { return Parts({100}); }), -1);
}

}  // namespace
