#include "levels/BoardSearch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "levels/HintScript.h"

namespace {

// One cup in 19 bits: four codes as nibbles (code + 1, so an empty slot is 0), slot 0 lowest, and
// the length of the pourable top run above them.
using Part = uint32_t;
constexpr int DEPTH_SHIFT = 4 * CUP_CAPACITY;
constexpr int MAX_PACKED_CODE = 14;
static_assert(CODE_EMPTY + 1 == 0 && CODE_LAST_COLOR <= MAX_PACKED_CODE, "every game code fits a nibble");
static_assert(CUP_CAPACITY == 4 && MAX_CUPS * 19 <= 5 * 64, "a board's key holds its cups of 19 bits in five words");

using Parts = std::array<Part, MAX_CUPS>;
using Key = std::array<uint64_t, 5>;

int Nibble(Part p, int s) { return static_cast<int>((p >> (4 * s)) & 0xF); }
int CountOf(Part p) {
  int n = 0;
  while (n < CUP_CAPACITY && Nibble(p, n) != 0) ++n;
  return n;
}
int DepthOf(Part p) { return static_cast<int>(p >> DEPTH_SHIFT); }
// Length of the run of equal codes on top, every unit of it showing.
int FullRun(Part codes, int count) {
  if (count == 0) return 0;
  const int top = Nibble(codes, count - 1);
  int run = 1;
  while (run < count && Nibble(codes, count - 1 - run) == top) ++run;
  return run;
}
bool IsSealed(Part p) {
  const Part codes = p & 0xFFFF;
  return Nibble(codes, 3) != 0 && codes == static_cast<Part>(Nibble(codes, 0) * 0x1111);
}
bool IsDone(Part p) { return (p & 0xFFFF) == 0 || IsSealed(p); }

// The pour rule on two packed cups: the units moved, 0 when the game's taps pour nothing.
int Pour(Part& from, Part& to) {
  if (IsSealed(from) || IsSealed(to)) return 0;
  const int fromCount = CountOf(from);
  const int toCount = CountOf(to);
  if (fromCount == 0) return 0;
  const int top = Nibble(from, fromCount - 1);
  if (toCount > 0 && Nibble(to, toCount - 1) != top) return 0;
  const int moved = std::min(DepthOf(from), CUP_CAPACITY - toCount);
  if (moved <= 0) return 0;
  Part fromCodes = from & 0xFFFF;
  Part toCodes = to & 0xFFFF;
  for (int k = 0; k < moved; ++k) {
    fromCodes &= ~(Part{0xF} << (4 * (fromCount - 1 - k)));
    toCodes |= static_cast<Part>(top) << (4 * (toCount + k));
  }
  // The source's new top run comes into view whole; the poured units land visible on the target's run.
  const int toDepth = moved + (toCount > 0 ? DepthOf(to) : 0);
  from = fromCodes | static_cast<Part>(FullRun(fromCodes, fromCount - moved)) << DEPTH_SHIFT;
  to = toCodes | static_cast<Part>(toDepth) << DEPTH_SHIFT;
  return moved;
}

Key KeyOf(Parts parts, size_t n) {
  std::sort(parts.begin(), parts.begin() + static_cast<long>(n));
  Key key{};
  for (size_t k = 0; k < n; ++k) {
    const uint64_t part = parts[k];
    const size_t bit = k * 19;
    key[bit / 64] |= part << (bit % 64);
    if (bit % 64 + 19 > 64) key[bit / 64 + 1] |= part >> (64 - bit % 64);
  }
  return key;
}

Parts PartsOf(const Key& key, size_t n) {
  Parts parts{};
  for (size_t k = 0; k < n; ++k) {
    const size_t bit = k * 19;
    uint64_t v = key[bit / 64] >> (bit % 64);
    if (bit % 64 + 19 > 64) v |= key[bit / 64 + 1] << (64 - bit % 64);
    parts[k] = static_cast<Part>(v & ((1u << 19) - 1));
  }
  return parts;
}

bool IsWon(const Parts& parts, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (!IsDone(parts[k])) return false;
  return true;
}

uint64_t HashOf(const Key& key) {
  uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (const uint64_t word : key) {
    h ^= word + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
  }
  return h;
}

// Every kept board once, with the board it was first reached from, up to the memory bound.
class BoardTable {
 public:
  static_assert(SEARCH_BYTES_PER_BOARD == sizeof(Key) + sizeof(uint32_t) + 4 * sizeof(uint32_t) + sizeof(uint32_t));

  explicit BoardTable(size_t maxBytes) : m_maxBoards(std::max<size_t>(maxBytes / SEARCH_BYTES_PER_BOARD, 1)) {}

  bool Full() const { return m_keys.size() >= m_maxBoards; }
  size_t Size() const { return m_keys.size(); }
  const Key& KeyAt(uint32_t index) const { return m_keys[index]; }
  uint32_t ParentOf(uint32_t index) const { return m_parents[index]; }

  // The index of a new board, or nothing when it was kept before.
  std::optional<uint32_t> Add(const Key& key, uint32_t parent) {
    if ((m_keys.size() + 1) * 2 > m_slots.size()) Grow();
    size_t slot = HashOf(key) & m_mask;
    for (; m_slots[slot] != FREE; slot = (slot + 1) & m_mask)
      if (m_keys[m_slots[slot]] == key) return std::nullopt;
    const auto index = static_cast<uint32_t>(m_keys.size());
    m_slots[slot] = index;
    m_keys.push_back(key);
    m_parents.push_back(parent);
    return index;
  }

 private:
  static constexpr uint32_t FREE = UINT32_MAX;
  void Grow() {
    const size_t count = std::max<size_t>(1024, m_slots.size() * 2);
    m_slots.assign(count, FREE);
    m_mask = count - 1;
    for (uint32_t index = 0; index < m_keys.size(); ++index) {
      size_t slot = HashOf(m_keys[index]) & m_mask;
      while (m_slots[slot] != FREE) slot = (slot + 1) & m_mask;
      m_slots[slot] = index;
    }
  }

  size_t m_maxBoards;
  std::vector<Key> m_keys;
  std::vector<uint32_t> m_parents;
  std::vector<uint32_t> m_slots;
  size_t m_mask = 0;
};

// The start board packed, with codes the nibbles cannot hold renumbered (only equality matters to
// the rule); nothing when the board has more distinct codes than a nibble holds, or too many cups.
std::optional<Parts> Pack(const std::vector<HintCup>& start) {
  if (start.empty() || start.size() > static_cast<size_t>(MAX_CUPS)) return std::nullopt;
  std::map<int, int> renumbered;
  bool odd = false;
  for (const HintCup& cup : start)
    for (const int code : cup.m_waters) {
      if (code == CODE_EMPTY) continue;
      renumbered.emplace(code, 0);
      odd = odd || code < 0 || code > MAX_PACKED_CODE;
    }
  if (renumbered.size() > static_cast<size_t>(MAX_PACKED_CODE + 1)) return std::nullopt;
  int next = 0;
  for (auto& [code, number] : renumbered) number = odd ? next++ : code;
  Parts parts{};
  for (size_t k = 0; k < start.size(); ++k) {
    const HintCup& cup = start[k];
    Part codes = 0;
    int count = 0;
    for (int s = 0; s < CUP_CAPACITY; ++s) {
      const int code = cup.m_waters[static_cast<size_t>(s)];
      if (code == CODE_EMPTY) continue;  // a gap closes, as on a real cup
      codes |= static_cast<Part>(renumbered[code] + 1) << (4 * count++);
    }
    parts[k] = codes | static_cast<Part>(cup.waterDepth()) << DEPTH_SHIFT;
  }
  return parts;
}

// The pours worth trying from a board, as (from, to) pairs: every pour that moves water, except
// those that only relabel the board (a cup that is one run poured whole into an empty cup) and all but
// the first of cups holding the same (pouring into or out of either makes the same board).
template <class Visit>
void ForEachPour(const Parts& parts, size_t n, Visit&& visit) {
  for (size_t f = 0; f < n; ++f) {
    if (DepthOf(parts[f]) == 0 || IsSealed(parts[f])) continue;
    bool twin = false;
    for (size_t e = 0; e < f && !twin; ++e) twin = parts[e] == parts[f];
    if (twin) continue;
    const bool wholeRun = DepthOf(parts[f]) == CountOf(parts[f]);
    for (size_t t = 0; t < n; ++t) {
      if (t == f) continue;
      if ((parts[t] & 0xFFFF) == 0 && wholeRun) continue;
      bool same = false;
      for (size_t e = 0; e < t && !same; ++e) same = e != f && parts[e] == parts[t];
      if (same) continue;
      Parts next = parts;
      if (Pour(next[f], next[t]) > 0) {
        if (!visit(f, t, next)) return;
      }
    }
  }
}

// The pours from `start` (cups in their order on screen) through the chain of kept boards ending at
// `goal`, found again pour by pour under the game's rule, each with the units it moves.
std::vector<HintMove> Replay(const std::vector<HintCup>& start, const BoardTable& table, uint32_t goal, size_t n) {
  std::vector<uint32_t> chain;
  for (uint32_t at = goal; at != UINT32_MAX; at = table.ParentOf(at)) chain.push_back(at);
  std::reverse(chain.begin(), chain.end());
  std::vector<HintMove> moves;
  std::vector<HintCup> board = start;
  for (size_t k = 1; k < chain.size(); ++k) {
    const Key& want = table.KeyAt(chain[k]);
    bool found = false;
    for (int f = 0; f < static_cast<int>(n) && !found; ++f) {
      for (int t = 0; t < static_cast<int>(n) && !found; ++t) {
        std::vector<HintCup> trial = board;
        const int moved = HintScript::GamePour(trial, f, t);
        if (moved == 0) continue;
        const auto packed = Pack(trial);
        if (packed && KeyOf(*packed, n) == want) {
          board.swap(trial);
          moves.push_back(HintMove{f, t, moved});
          found = true;
        }
      }
    }
    if (!found) return {};  // cannot happen: each kept board was made by a pour of the one before
  }
  return moves;
}

// The answer of a board that needs no search (sorted, colours that cannot fill cups, too many
// codes or cups), or nothing.
std::optional<BoardSearchResult> Settled(const std::vector<HintCup>& start, const std::optional<Parts>& parts) {
  BoardSearchResult result;
  if (start.empty() || start.size() > static_cast<size_t>(MAX_CUPS)) {
    result.status = BoardSearchResult::Status::Unsolvable;
  } else if (IsBoardSorted(start)) {
    result.status = BoardSearchResult::Status::Solved;
    result.boards = 1;
  } else if (!ColourCountsFillCups(start)) {
    result.status = BoardSearchResult::Status::Unsolvable;
  } else if (!parts) {
    result.status = BoardSearchResult::Status::OverBound;  // more distinct codes than the game has
  } else {
    return std::nullopt;
  }
  return result;
}

}  // namespace

bool ColourCountsFillCups(const std::vector<HintCup>& board) {
  std::map<int, int> counts;
  for (const HintCup& cup : board)
    for (const int code : cup.m_waters)
      if (code != CODE_EMPTY) ++counts[code];
  return std::all_of(counts.begin(), counts.end(), [](const auto& c) { return c.second % CUP_CAPACITY == 0; });
}

BoardSearchResult FindAnySolution(const std::vector<HintCup>& start, size_t maxBytes) {
  const auto parts = Pack(start);
  if (auto settled = Settled(start, parts)) return *settled;
  BoardSearchResult result;
  const size_t n = start.size();
  BoardTable table(maxBytes);
  table.Add(KeyOf(*parts, n), UINT32_MAX);

  // The stack holds the boards of the current path; a board is left once none of its pours leads to a
  // board not kept before. Pours onto water are tried before pours into empty cups: they are the
  // ones that sort.
  std::vector<uint32_t> stack{0};
  std::optional<uint32_t> goal;
  bool bounded = false;
  while (!stack.empty() && !goal && !bounded) {
    const uint32_t at = stack.back();
    const Parts board = PartsOf(table.KeyAt(at), n);
    std::optional<uint32_t> child;
    for (const bool intoEmpty : {false, true}) {
      ForEachPour(board, n, [&](size_t, size_t t, const Parts& next) {
        if (((board[t] & 0xFFFF) == 0) != intoEmpty) return true;
        if (table.Full()) {
          bounded = true;
          return false;
        }
        const auto added = table.Add(KeyOf(next, n), at);
        if (!added) return true;
        child = added;
        if (IsWon(next, n)) goal = added;
        return false;
      });
      if (child || bounded) break;
    }
    if (child)
      stack.push_back(*child);
    else
      stack.pop_back();
  }
  result.boards = table.Size();
  if (goal) {
    result.status = BoardSearchResult::Status::Solved;
    result.moves = Replay(start, table, *goal, n);
  } else {
    result.status = bounded ? BoardSearchResult::Status::OverBound : BoardSearchResult::Status::Unsolvable;
  }
  return result;
}

BoardSearchResult FindFewestPours(const std::vector<HintCup>& start, size_t maxBytes) {
  const auto parts = Pack(start);
  if (auto settled = Settled(start, parts)) return *settled;
  BoardSearchResult result;
  const size_t n = start.size();
  BoardTable table(maxBytes);
  table.Add(KeyOf(*parts, n), UINT32_MAX);

  size_t layerBegin = 0;
  size_t layerEnd = 1;
  int depth = 0;
  std::optional<uint32_t> goal;
  while (layerBegin < layerEnd && !goal) {
    for (size_t index = layerBegin; index < layerEnd && !goal; ++index) {
      const auto at = static_cast<uint32_t>(index);
      const Parts board = PartsOf(table.KeyAt(at), n);
      bool bounded = false;
      ForEachPour(board, n, [&](size_t, size_t, const Parts& next) {
        if (table.Full()) {
          bounded = true;
          return false;
        }
        const auto added = table.Add(KeyOf(next, n), at);
        if (added && IsWon(next, n)) {
          goal = added;
          return false;
        }
        return true;
      });
      if (bounded) {
        result.status = BoardSearchResult::Status::OverBound;
        result.depthReached = depth;
        result.boards = table.Size();
        return result;
      }
    }
    layerBegin = layerEnd;
    layerEnd = table.Size();
    ++depth;
  }
  result.boards = table.Size();
  if (goal) {
    result.status = BoardSearchResult::Status::Solved;
    result.moves = Replay(start, table, *goal, n);
  } else {
    result.status = BoardSearchResult::Status::Unsolvable;
  }
  return result;
}
