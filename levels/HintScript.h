#pragma once
// The hint solver: finds a sequence of pours that sorts a board, working on its own copy so the cups
// on screen are never touched. The search is depth-first over a fixed order of pours (whole top runs
// only: into an empty cup unless the run is the cup's whole content, or onto the same colour where
// the whole run fits; never from a cup whose top unit is hidden, which the game cannot pour) and
// returns the first solution it meets, not the shortest.
//
// Fast, but it answers exactly as the plain recursive search does: same order, same first solution,
// same step counter. A table of fully explored boards that failed lets a board reached again by
// another order of pours be skipped (and its steps added) at once, looked up before the pour that
// would make it; the table is keyed on the codes and on the length of each cup's top run, which is
// all of the hidden marks that can still affect the search from that board on.
//
// A HintScript serves one board. Its owner creates it, calls SetCups, checks isSorted, runs one search
// (GetHint + RunSlice per frame, Solve, or CheckLoop) and then reads moves with GetNextMove. It may be
// destroyed at any time, also from inside its own onFinished callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "levels/HintCup.h"
#include "levels/HintMemo.h"

class HintScript {
 public:
  static constexpr int CHECK_LOOP_BUDGET = 3000;  // steps and backtracks of the generator's budgeted run
  // Search steps one RunSlice does by default: a few milliseconds on one desktop core (a step costs
  // 0.2-0.5 µs; cuplora-bench reports the longest slice), so a frame never freezes, and 99% of the
  // game's boards are answered within the first slice.
  static constexpr int64_t SLICE_STEPS = 10000;

  using ProgressText = std::function<void(const std::string&)>;
  using OnFinished = std::function<void(HintScript&)>;

  HintScript();
  ~HintScript();
  HintScript(const HintScript&) = delete;
  HintScript& operator=(const HintScript&) = delete;

  // Copies the board: one HintCup per cup, in order (the owner passes the active cups only). Units
  // fill a cup from slot 0 up; a gap, should a caller pass one, is closed. Sets isSorted when the
  // board is already solved (then the owner does not search).
  void SetCups(const std::vector<HintCup>& cups);
  void SetCups(const std::vector<CupContents>& cups);

  // Starts the hint search without running any of it; the owner then calls RunSlice once per frame.
  // `onFinished` runs once, from inside the RunSlice that ends the search (solved, failed or
  // cancelled). The game's routine does the same with `while (!RunSlice()) co_await NextFrame();`.
  void GetHint(OnFinished onFinished = {});
  // Does at most `steps` search steps of a running search, honouring m_isCancel first and at every
  // step, shows the counter in m_txtLoop, and returns true once the search has ended (also when no
  // search was started). Does not touch the object after calling onFinished.
  bool RunSlice(int64_t steps = SLICE_STEPS);
  // The hint search run to its end in one call (tools and tests; the game spreads it over frames).
  void Solve();
  // The generator's budgeted search, synchronous: stops once `budget` steps and backtracks are
  // counted. checkLoop then reads `budget` (the board is to be discarded); otherwise it is the exact
  // count and the result is that of the unbudgeted search.
  void CheckLoop(int64_t budget = CHECK_LOOP_BUDGET);

  // The first move of the solution (removed when `pop`), or the null move when none is left.
  HintMove GetNextMove(bool pop);

  bool IsRunning() const { return m_phase == Phase::Running; }
  bool IsFinished() const { return m_phase == Phase::Finished; }
  // The budget of CheckLoop ran out before the search ended.
  bool BudgetSpent() const { return m_budgetSpent; }
  // The board as SetCups copied it; the solution replays from here.
  const std::vector<HintCup>& Cups() const { return m_cups; }
  // Search steps actually performed (boards entered and left); lower than the counter wherever the
  // table saved work. For benchmarks and progress.
  int64_t Work() const { return m_work; }
  // Failed boards in the table of the running or last search (the table itself is freed at the end).
  size_t MemoEntries() const;
  // Caps the table of failed boards for the next search (0: no table). A smaller table only makes
  // the search slower, never changes its answer.
  void SetMemoLimit(size_t entries) { m_memoLimit = entries; }
  // With `stop`, a search whose table reaches its limit ends there undecided (MemoSpent) instead of
  // going on without it: what a tool with a memory bound wants, where the game would rather wait.
  void SetStopAtMemoLimit(bool stop) { m_stopAtMemoLimit = stop; }
  bool MemoSpent() const { return m_memoSpent; }
  // Bytes the table may hold per entry at its worst (just after it doubled, the old slots not yet
  // freed); a memory bound divided by this is a safe limit.
  static constexpr size_t MEMO_BYTES_PER_ENTRY = HintMemo::BYTES_PER_ENTRY;

  // The clean-up of a found path: a pour A → B directly followed by B → A loses its first half, as
  // long as the shortened list still replays from `start` under the game's pour rule as pours that
  // each move water and that leave the board sorted. On boards with hidden colours the first half can
  // be the pour that revealed the unit a later move needs; that pair is kept.
  static std::vector<HintMove> CleanUp(const std::vector<HintCup>& start, std::vector<HintMove> path);
  // Plays `moves` from `start` as the game pours a tap on each source and target (the whole visible
  // top run, as far as the target has room; the source's new top run revealed). True when every move
  // pours at least one unit and the board ends sorted.
  static bool Replays(const std::vector<HintCup>& start, const std::vector<HintMove>& moves);
  // One pour under the game's rule on `board`; returns the units moved (0: the taps pour nothing).
  static int GamePour(std::vector<HintCup>& board, int from, int to);

  // What the owners read and write.
  std::vector<HintMove> m_moves;  // after a solution: the cleaned-up path from the copied board
  int m_cupCount = 0;
  ProgressText m_txtLoop;         // optional progress display; the hint search counts steps only with it
  int64_t checkLoop = 0;          // the step counter
  bool isSorted = false;          // after SetCups: already solved; after a search: a solution was found
  bool isOptimized = false;       // the clean-up has been applied
  bool m_isCancel = false;        // set by the owner to stop a running search

 private:
  enum class Phase { Idle, Running, Finished };
  struct Cup;
  // A pour the search made, with the table's key parts of its two cups before and after.
  struct Pour {
    int i = 0;
    int j = 0;
    uint32_t oldI = 0;
    uint32_t oldJ = 0;
    uint32_t newI = 0;
    uint32_t newJ = 0;
  };
  struct Frame;
  class Board;

  void Start(bool counting, int64_t budget);
  void Finish(bool solved);
  void ShowProgress();
  // The table's key of the board on top of the path.
  const HintMemo::Key& FrameKey();

  std::vector<HintCup> m_cups;
  std::unique_ptr<Board> m_board;
  std::unique_ptr<HintMemo> m_memo;
  std::vector<Frame> m_frames;
  OnFinished m_onFinished;
  Phase m_phase = Phase::Idle;
  bool m_counting = false;
  bool m_budgetSpent = false;
  bool m_stopAtMemoLimit = false;
  bool m_memoSpent = false;
  bool m_enterNext = false;  // the next step enters the board the last pour made
  Pour m_enterPour;  // with the table: the pour that made the board the next step enters
  int64_t m_budget = 0;
  int64_t m_steps = 0;
  int64_t m_work = 0;
  size_t m_memoLimit = HintMemo::DEFAULT_MAX_ENTRIES;
  size_t m_memoEntries = 0;
};
