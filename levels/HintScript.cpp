#include "levels/HintScript.h"

#include <algorithm>
#include <bit>
#include <limits>

// Why the table may key a board on its codes and the length of each cup's top run only.
//
// The search reads hidden marks in one place: the walk of waterDepth down the top run. A mark below
// the top run is never read before it is rewritten: the unit just above it has another code, or it
// is the hidden unit of the run's own colour that stops the run (its mark is the run's length). Such
// a unit comes to the top only when a pour takes the run away, and CheckHidden then rewrites the
// marks of the newly exposed run; an undo never exposes it, because an undo only takes back units
// poured onto the same colour. SetHidden rewrites marks too, from occupancy alone. So two boards
// with the same codes and top-run lengths are searched alike, step for step.
//
// And a board left after a failed search of its own pours has the codes and top-run lengths it was
// entered with: every pour from it is undone, the undo puts the run back visible on the same units,
// and only units below runs are marked hidden again. A table hit therefore leaves nothing to restore.

namespace {
constexpr int64_t NO_BUDGET = std::numeric_limits<int64_t>::max();

// The packed cup below and the table's keys are cut to the board's sizes.
constexpr int8_t PACKED_EMPTY = static_cast<int8_t>(CODE_EMPTY);
constexpr int MAX_KEYED_CODE = 14;  // a code is keyed as code + 1 in four bits, so the empty code as 0
static_assert(CODE_EMPTY + 1 == 0 && CODE_LAST_COLOR <= MAX_KEYED_CODE, "every board code fits a key's nibble");
static_assert(CUP_CAPACITY == 4, "the packed cup compares its four slots by hand");
static_assert(4 * CUP_CAPACITY + 3 <= 32, "a cup's key part: a nibble per slot and a top run of 0 … 4");
static_assert(HintMemo::MAX_CUPS_IN_KEY >= MAX_CUPS, "every board the game shows, added cup included, can use the table");
constexpr std::array<int8_t, CUP_CAPACITY> PACKED_EMPTY_CUP = [] {
  std::array<int8_t, CUP_CAPACITY> codes{};
  codes.fill(PACKED_EMPTY);
  return codes;
}();
constexpr uint8_t TOP_SLOT_BIT = static_cast<uint8_t>(1u << (CUP_CAPACITY - 1));
// A path is never longer: every pour lowers 2 × (colour changes inside cups) + (non-empty cups)
// + 3 × (cups whose top run stops at a hidden unit of its own colour), at most 10 per cup.
constexpr size_t PATH_RESERVE = 256;
// Boards up to this many cups find their candidate pours through bit masks (one bit per cup; a board
// has at most 4 units per cup, so at most this many distinct codes too).
constexpr int MAX_MASKED_CUPS = 64;
static_assert(MAX_KEYED_CODE < MAX_MASKED_CUPS, "a keyed code indexes the masks directly");
constexpr uint64_t TargetsFrom(int j) { return j < MAX_MASKED_CUPS ? ~uint64_t{0} << j : 0; }
}  // namespace

// One cup of the working copy: the same content and marks as a HintCup, packed, with the length of
// its top run kept current.
struct HintScript::Cup {
  std::array<int8_t, CUP_CAPACITY> code = PACKED_EMPTY_CUP;
  uint8_t hidden = 0;  // bit s: slot s is marked hidden
  uint8_t count = 0;   // occupied slots, always 0 … count - 1
  uint8_t depth = 0;   // waterDepth
  uint32_t part = 0;   // KeyPart() as of the last time the board enrolled the cup
  uint64_t partHash = 0;  // HintMemo::CupHash(part)

  int Top() const { return count ? code[count - 1] : CODE_EMPTY; }
  bool Hidden(int s) const { return (hidden >> s) & 1; }

  bool Sorted() const { return IsSettledCup(code); }

  void UpdateDepth() {
    depth = 0;
    if (count == 0 || Hidden(count - 1)) return;
    const int8_t c = code[count - 1];
    for (int s = count - 1; s >= 0 && code[s] == c && !Hidden(s); --s) ++depth;
  }

  int8_t Pop() {
    --count;
    const int8_t c = code[count];
    code[count] = PACKED_EMPTY;  // the slot keeps its mark
    return c;
  }

  void Push(int8_t c) {
    if (count < CUP_CAPACITY) code[count++] = c;
  }

  void CheckHidden() {
    hidden &= static_cast<uint8_t>((1u << count) - 1);  // empty slots
    if (count == 0) return;
    hidden &= static_cast<uint8_t>(~(1u << (count - 1)));
    for (int s = count - 2; s >= 0 && code[s] == code[s + 1]; --s) hidden &= static_cast<uint8_t>(~(1u << s));
  }

  void SetHidden() {
    const uint8_t occupiedLower = static_cast<uint8_t>(((1u << std::min<int>(count, CUP_CAPACITY - 1)) - 1));
    hidden = static_cast<uint8_t>((hidden & TOP_SLOT_BIT) | occupiedLower);
  }

  // Codes as nibbles (code + 1) and the top run's length: the part of a cup the search can still see.
  uint32_t KeyPart() const {
    uint32_t v = 0;
    for (int s = 0; s < CUP_CAPACITY; ++s) v |= static_cast<uint32_t>(code[s] + 1) << (4 * s);
    return v | static_cast<uint32_t>(depth) << 16;
  }
};

// Where the search stands on one board of the current path: its canonical key and the key's hash, the
// counter before the board was entered, and the next candidate pour to try.
struct HintScript::Frame {
  // The key is built when first needed, from the one below it and the pour that made this board: a
  // search that never fails (most of the game's boards) never builds one.
  HintMemo::Key key;  // unset until keyed
  bool keyed = false;
  HintScript::Pour pour;
  uint64_t hash = 0;
  int64_t stepsBefore = 0;
  int8_t i = 0;
  int8_t j = 0;
  int8_t pass = 1;  // 1: into empty cups, 2: onto the same colour
};

class HintScript::Board {
 public:
  explicit Board(const std::vector<HintCup>& cups) : m_cups(cups.size()) {
    m_keyed = cups.size() <= static_cast<size_t>(HintMemo::MAX_CUPS_IN_KEY);
    m_masked = cups.size() <= static_cast<size_t>(MAX_MASKED_CUPS);
    for (const HintCup& cup : cups) {
      for (int s = 0; s < CUP_CAPACITY; ++s) {
        const int code = cup.m_waters[s];
        if (code != CODE_EMPTY && (code < 0 || code > MAX_KEYED_CODE)) m_keyed = false;  // outside what a key can hold
      }
    }
    // Without the table the codes only need to compare equal, so odd codes get small numbers of their
    // own and every board can use the masks below.
    std::vector<int> odd;
    for (size_t k = 0; k < cups.size(); ++k) {
      Cup& cup = m_cups[k];
      for (int s = 0; s < CUP_CAPACITY; ++s) {
        int code = cups[k].m_waters[s];
        if (code == CODE_EMPTY) continue;
        if (!m_keyed) {
          const auto at = std::find(odd.begin(), odd.end(), code);
          code = static_cast<int>(at - odd.begin());
          if (at == odd.end()) odd.push_back(cups[k].m_waters[s]);
        }
        if (cups[k].m_isHidden[s]) cup.hidden |= static_cast<uint8_t>(1u << cup.count);
        cup.code[cup.count++] = static_cast<int8_t>(code);
      }
      cup.UpdateDepth();
      m_unsorted += !cup.Sorted();
    }
    for (size_t k = 0; k < m_cups.size(); ++k) Enroll(static_cast<int>(k));
  }

  int Size() const { return static_cast<int>(m_cups.size()); }
  bool Sorted() const { return m_unsorted == 0; }
  bool Keyed() const { return m_keyed; }
  bool Masked() const { return m_masked; }
  // The hash of Key(), kept current by every pour and undo (keyed boards only).
  uint64_t Hash() const { return m_hash; }

  // A cup whose top unit is hidden has no run to pour (depth 0): the game's pour stops at once, so a
  // pour of nothing from it would be a hint that does nothing. Only a partly filled cup of a hidden
  // stage text starts so; poured and laid-out cups always show their top.
  bool IsSource(int i) const { return m_cups[i].count > 0 && !m_cups[i].Sorted() && m_cups[i].depth > 0; }
  bool IntoEmpty(int i, int j) const {
    return j != i && m_cups[j].count == 0 && m_cups[i].depth != m_cups[i].count;
  }
  bool OntoSame(int i, int j) const {
    const Cup& to = m_cups[j];
    return j != i && CUP_CAPACITY - to.count >= m_cups[i].depth && to.count > 0 && to.count < CUP_CAPACITY &&
           to.Top() == m_cups[i].Top();
  }
  // The same two tests for every j at once (bit j): what the scan of the search reads on masked boards.
  uint64_t EmptyTargets(int i) const {
    return m_cups[i].depth != m_cups[i].count ? m_empty & ~(uint64_t{1} << i) : 0;
  }
  uint64_t SameTargets(int i) const {
    const Cup& from = m_cups[i];
    return m_partlyTopped[static_cast<size_t>(from.Top())] & m_room[from.depth] & ~(uint64_t{1} << i);
  }

  // The target of the next candidate pour from this board, in the search's fixed order, with the
  // frame moved past it; -1 when every candidate has been tried. The frame's (i, pass, j) is where the
  // scan resumes: sources in increasing order, for each the empty cups first, then the same colour.
  int NextTarget(Frame& frame) const {
    const int n = Size();
    if (m_masked) {
      for (uint64_t sources = m_sources & TargetsFrom(frame.i); sources != 0; sources &= sources - 1) {
        const int i = std::countr_zero(sources);
        if (i != frame.i) {
          frame.i = static_cast<int8_t>(i);
          frame.pass = 1;
          frame.j = 0;
        }
        const int target = MaskedTarget(frame);
        if (target >= 0) return target;
      }
      frame.i = static_cast<int8_t>(n);
      return -1;
    }
    for (; frame.i < n; ++frame.i, frame.pass = 1, frame.j = 0) {
      if (!IsSource(frame.i)) continue;
      const int target = ScannedTarget(frame);
      if (target >= 0) return target;
    }
    return -1;
  }

  void Apply(int i, int j, std::vector<HintMove>& moves) {
    Cup& from = m_cups[i];
    Cup& to = m_cups[j];
    Leave(i);
    Leave(j);
    m_unsorted -= !from.Sorted() + !to.Sorted();
    const int d = from.depth;
    moves.push_back(HintMove{i, j, d});
    for (int k = 0; k < d; ++k) to.Push(from.Pop());
    from.CheckHidden();
    from.UpdateDepth();
    to.UpdateDepth();
    m_unsorted += !from.Sorted() + !to.Sorted();
    Enroll(i);
    Enroll(j);
  }

  void Undo(std::vector<HintMove>& moves) {
    const HintMove last = moves.back();
    moves.pop_back();
    Cup& from = m_cups[last.moveFrom];
    Cup& to = m_cups[last.moveTo];
    Leave(last.moveFrom);
    Leave(last.moveTo);
    m_unsorted -= !from.Sorted() + !to.Sorted();
    from.SetHidden();
    for (int k = 0; k < last.depth; ++k) from.Push(to.Pop());
    from.UpdateDepth();
    to.UpdateDepth();
    m_unsorted += !from.Sorted() + !to.Sorted();
    Enroll(last.moveFrom);
    Enroll(last.moveTo);
  }

  // The key parts cups i and j would have after the pour i → j (a candidate of NextTarget), read
  // without making it: i loses its top run and CheckHidden reveals the whole run of equal codes now on
  // top; j gains the run, visible, on top of its own visible run of that colour.
  uint32_t PartAfterPourFrom(int i) const {
    const Cup& from = m_cups[i];
    const int left = from.count - from.depth;
    int depth = 0;
    if (left > 0) {
      const int8_t top = from.code[left - 1];
      for (int s = left - 1; s >= 0 && from.code[s] == top; --s) ++depth;
    }
    const uint32_t codes = from.part & ((uint32_t{1} << (4 * left)) - 1);
    return codes | static_cast<uint32_t>(depth) << 16;
  }
  uint32_t PartAfterPourInto(int i, int j) const {
    const Cup& from = m_cups[i];
    const Cup& to = m_cups[j];
    uint32_t codes = to.part & 0xffffu;
    const uint32_t nibble = static_cast<uint32_t>(from.Top() + 1);
    for (int s = to.count; s < to.count + from.depth; ++s) codes |= nibble << (4 * s);
    return codes | static_cast<uint32_t>(to.depth + from.depth) << 16;
  }
  // Hash() of the board the pour i → j makes, given PartAfterPourFrom(i) and PartAfterPourInto(i, j).
  uint64_t HashAfter(int i, uint32_t partI, int j, uint32_t partJ) const {
    return m_hash - m_cups[i].partHash - m_cups[j].partHash + HintMemo::CupHash(partI) + HintMemo::CupHash(partJ);
  }
  uint32_t Part(int k) const { return m_cups[k].part; }

  // The board up to the order of its cups. The pours the search tries depend on what the cups hold,
  // never on where they stand, so two boards that differ only in cup order fail alike and after the
  // same number of steps: one key serves both.
  HintMemo::Key Key() const {
    HintMemo::Key parts{};
    for (size_t k = 0; k < m_cups.size(); ++k) parts[k] = m_cups[k].part;
    return HintMemo::Sorted(parts, m_cups.size());
  }

 private:
  // Targets of source frame.i from frame.j on (the ones before were tried already), through the masks.
  int MaskedTarget(Frame& frame) const {
    if (frame.pass == 1) {
      const uint64_t empty = EmptyTargets(frame.i) & TargetsFrom(frame.j);
      if (empty) return TakeTarget(frame, empty);
      frame.pass = 2;
      frame.j = 0;
    }
    const uint64_t same = SameTargets(frame.i) & TargetsFrom(frame.j);
    if (same) return TakeTarget(frame, same);
    return -1;
  }
  static int TakeTarget(Frame& frame, uint64_t targets) {
    const int j = std::countr_zero(targets);
    frame.j = static_cast<int8_t>(j + 1);
    return j;
  }
  // The same, cup by cup, for boards too large for the masks.
  int ScannedTarget(Frame& frame) const {
    const int n = Size();
    if (frame.pass == 1) {
      for (; frame.j < n; ++frame.j) {
        if (IntoEmpty(frame.i, frame.j)) return frame.j++;
      }
      frame.pass = 2;
      frame.j = 0;
    }
    for (; frame.j < n; ++frame.j) {
      if (OntoSame(frame.i, frame.j)) return frame.j++;
    }
    return -1;
  }

  // Cup k's bits in the masks, set from its content (Enroll) and cleared before it changes (Leave).
  void Enroll(int k) {
    Cup& cup = m_cups[k];
    if (m_keyed) {
      cup.part = cup.KeyPart();
      cup.partHash = HintMemo::CupHash(cup.part);
      m_hash += cup.partHash;
    }
    if (!m_masked) return;
    const uint64_t bit = uint64_t{1} << k;
    if (IsSource(k)) m_sources |= bit;
    if (cup.count == 0) m_empty |= bit;
    if (cup.count > 0 && cup.count < CUP_CAPACITY) m_partlyTopped[static_cast<size_t>(cup.Top())] |= bit;
    for (int d = 0; d <= CUP_CAPACITY - cup.count; ++d) m_room[d] |= bit;
  }
  void Leave(int k) {
    const Cup& cup = m_cups[k];
    if (m_keyed) m_hash -= cup.partHash;
    if (!m_masked) return;
    const uint64_t keep = ~(uint64_t{1} << k);
    m_sources &= keep;
    m_empty &= keep;
    if (cup.count > 0) m_partlyTopped[static_cast<size_t>(cup.Top())] &= keep;
    for (uint64_t& room : m_room) room &= keep;
  }

  std::vector<Cup> m_cups;
  int m_unsorted = 0;
  bool m_keyed = true;
  bool m_masked = true;
  uint64_t m_hash = 0;
  uint64_t m_sources = 0;                                      // bit k: IsSource(k)
  uint64_t m_empty = 0;                                        // bit k: cup k is empty
  std::array<uint64_t, MAX_MASKED_CUPS> m_partlyTopped{};      // [code] bit k: cup k holds 1 … 3 units, that code on top
  std::array<uint64_t, CUP_CAPACITY + 1> m_room{};             // [d] bit k: cup k has room for d units
};

HintScript::HintScript() = default;
HintScript::~HintScript() = default;

void HintScript::SetCups(const std::vector<HintCup>& cups) {
  m_moves.clear();
  m_cups.clear();
  m_cups.reserve(cups.size());
  for (const HintCup& cup : cups) {
    // Close any gap so that units fill the cup from slot 0 up, as on a real cup.
    HintCup closed;
    int s = 0;
    for (int k = 0; k < CUP_CAPACITY; ++k) {
      if (cup.m_waters[k] == CODE_EMPTY) continue;
      closed.m_waters[s] = cup.m_waters[k];
      closed.m_isHidden[s] = cup.m_isHidden[k];
      ++s;
    }
    for (int k = s; k < CUP_CAPACITY; ++k) closed.m_isHidden[k] = false;
    m_cups.push_back(closed);
  }
  m_cupCount = static_cast<int>(m_cups.size());
  isSorted = IsBoardSorted(m_cups);
  isOptimized = false;
  checkLoop = 0;
  m_isCancel = false;
  m_phase = Phase::Idle;
  m_board.reset();
  m_memo.reset();
  m_frames.clear();
}

void HintScript::SetCups(const std::vector<CupContents>& cups) { SetCups(HintCupsFrom(cups)); }

size_t HintScript::MemoEntries() const { return m_memo ? m_memo->Size() : m_memoEntries; }

void HintScript::Start(bool counting, int64_t budget) {
  m_moves.clear();
  m_moves.reserve(PATH_RESERVE);
  m_frames.clear();
  m_frames.reserve(PATH_RESERVE);
  m_board = std::make_unique<Board>(m_cups);
  m_memo = m_board->Keyed() && m_memoLimit > 0 ? std::make_unique<HintMemo>(m_memoLimit) : nullptr;
  m_counting = counting;
  m_budget = budget;
  m_budgetSpent = false;
  m_memoSpent = false;
  m_steps = 0;
  m_work = 0;
  m_memoEntries = 0;
  checkLoop = 0;
  isOptimized = false;
  m_enterNext = true;
  m_phase = Phase::Running;
}

void HintScript::GetHint(OnFinished onFinished) {
  m_onFinished = std::move(onFinished);
  Start(static_cast<bool>(m_txtLoop), NO_BUDGET);
}

void HintScript::Solve() {
  GetHint();
  RunSlice(NO_BUDGET);
}

void HintScript::CheckLoop(int64_t budget) {
  m_onFinished = nullptr;
  Start(true, budget);
  RunSlice(NO_BUDGET);
}

void HintScript::ShowProgress() {
  if (!m_counting) return;
  checkLoop = m_steps;
  if (m_txtLoop) m_txtLoop(std::to_string(m_steps));
}

void HintScript::Finish(bool solved) {
  m_phase = Phase::Finished;
  isSorted = solved;
  if (solved) {
    m_moves = CleanUp(m_cups, std::move(m_moves));
    isOptimized = true;
  } else {
    m_moves.clear();
  }
  m_memoEntries = m_memo ? m_memo->Size() : 0;
  m_board.reset();
  m_memo.reset();
  m_frames.clear();
  m_frames.shrink_to_fit();
  ShowProgress();
  // Last: the owner may destroy this object from inside its callback.
  OnFinished done = std::move(m_onFinished);
  m_onFinished = nullptr;
  if (done) done(*this);
}

bool HintScript::RunSlice(int64_t steps) {
  if (m_phase != Phase::Running) return true;
  Board& board = *m_board;

  // A counted step; false once the budget is spent, which ends the search.
  auto count = [this]() {
    if (m_steps >= m_budget) return false;
    ++m_steps;
    return true;
  };
  // The plain search would have counted up to the budget and then stopped counting.
  auto spent = [this]() {
    m_steps = m_budget;
    m_budgetSpent = true;
    Finish(false);
  };

  for (int64_t done = 0; done < steps;) {
    if (m_isCancel) {
      Finish(false);
      return true;
    }

    if (m_enterNext) {
      // Entering the board that the last pour made (or the copied board itself).
      m_enterNext = false;
      ++done;
      ++m_work;
      const int64_t before = m_steps;
      if (!count()) {
        spent();
        return true;
      }
      if (board.Sorted()) {
        Finish(true);
        return true;
      }
      const bool first = m_frames.empty();
      Frame& frame = m_frames.emplace_back();
      if (m_memo && first) {
        frame.key = board.Key();
        frame.keyed = true;
      } else if (m_memo) {
        frame.pour = m_enterPour;
        frame.pour.newI = board.Part(frame.pour.i);
        frame.pour.newJ = board.Part(frame.pour.j);
        // Once the search has failed somewhere, keys are needed all the time: build it while the
        // pour is at hand.
        if (m_memo->Size() > 0) FrameKey();
      }
      frame.hash = board.Hash();
      frame.stepsBefore = before;
      continue;
    }

    // The next candidate pour from the board on top of the path, in the search's fixed order.
    Frame& frame = m_frames.back();
    const int target = board.NextTarget(frame);
    if (target >= 0) {
      const int i = frame.i;
      if (m_memo && m_memo->Size() > 0) {
        // The board this pour would make is looked up before pouring: explored before and failed, it
        // counts as entered, its steps as if done again, and its pour as undone, all without pouring.
        const uint32_t partI = board.PartAfterPourFrom(i);
        const uint32_t partJ = board.PartAfterPourInto(i, target);
        const int64_t known = m_memo->Find(board.HashAfter(i, partI, target, partJ), [&] {
          return HintMemo::Replaced(FrameKey(), m_cups.size(), board.Part(i), board.Part(target), partI, partJ);
        });
        if (known >= 0) {
          ++done;
          ++m_work;
          if (known > m_budget - m_steps) {
            spent();
            return true;
          }
          m_steps += known;
          if (!count()) {
            spent();
            return true;
          }
          continue;
        }
      }
      m_enterPour = Pour{i, target, board.Part(i), board.Part(target)};
      board.Apply(i, target, m_moves);
      m_enterNext = true;
      continue;
    }

    // Every candidate failed: remember the board, then undo the pour that led to it.
    ++done;
    ++m_work;
    // The board is as it was entered (see the top of this file), so the key it was entered with is its own.
    if (m_memo && m_memo->IsFull() && m_stopAtMemoLimit) {
      m_memoSpent = true;
      Finish(false);
      return true;
    }
    if (m_memo && !m_memo->IsFull()) m_memo->Insert(frame.hash, FrameKey(), m_steps - frame.stepsBefore);
    m_frames.pop_back();
    if (m_frames.empty()) {
      Finish(false);
      return true;
    }
    if (!count()) {
      spent();
      return true;
    }
    board.Undo(m_moves);
  }
  ShowProgress();
  return false;
}

const HintMemo::Key& HintScript::FrameKey() {
  size_t built = m_frames.size() - 1;
  while (!m_frames[built].keyed) --built;  // the first board's key is built when it is entered
  for (size_t k = built + 1; k < m_frames.size(); ++k) {
    Frame& frame = m_frames[k];
    const Pour& pour = frame.pour;
    frame.key = HintMemo::Replaced(m_frames[k - 1].key, m_cups.size(), pour.oldI, pour.oldJ, pour.newI, pour.newJ);
    frame.keyed = true;
  }
  return m_frames.back().key;
}

HintMove HintScript::GetNextMove(bool pop) {
  if (m_moves.empty()) return HintMove::Null();
  const HintMove move = m_moves.front();
  if (pop) m_moves.erase(m_moves.begin());
  return move;
}

int HintScript::GamePour(std::vector<HintCup>& board, int from, int to) {
  const int n = static_cast<int>(board.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return 0;
  HintCup& source = board[static_cast<size_t>(from)];
  HintCup& target = board[static_cast<size_t>(to)];
  // A tap on an empty cup lifts nothing, and a sealed cup takes no taps at all.
  if (source.isEmpty() || source.isComplete() || target.isComplete()) return 0;
  const int moved = PourCount(source.Codes(), target.Codes());
  for (int k = 0; k < moved; ++k) {
    const int slot = target.waterCount();
    target.pushWater(source.popWater());
    target.m_isHidden[static_cast<size_t>(slot)] = false;  // poured units arrive visible
  }
  if (moved > 0) source.CheckHidden();
  return moved;
}

bool HintScript::Replays(const std::vector<HintCup>& start, const std::vector<HintMove>& moves) {
  std::vector<HintCup> board = start;
  for (const HintMove& move : moves) {
    if (GamePour(board, move.moveFrom, move.moveTo) == 0) return false;
  }
  return IsBoardSorted(board);
}

std::vector<HintMove> HintScript::CleanUp(const std::vector<HintCup>& start, std::vector<HintMove> path) {
  std::vector<HintMove> shorter;
  for (size_t k = 0; k + 1 < path.size();) {
    if (path[k].moveFrom == path[k + 1].moveTo && path[k].moveTo == path[k + 1].moveFrom) {
      shorter = path;
      shorter.erase(shorter.begin() + static_cast<long>(k));
      if (Replays(start, shorter)) {
        path.swap(shorter);
        continue;  // the move now at k may pair with the next one
      }
    }
    ++k;
  }
  return path;
}
