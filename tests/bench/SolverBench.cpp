// The hint solver on a fixed, seeded set of boards per size class (5 to 13 cups, hidden and not):
// the time to the first hint (the whole search, as one core does it), the longest frame slice, and
// the plain recursive search on the same boards, capped in time, beside it.
//
//   build/cuplora-bench --benchmark_filter=FirstHint
//   CUPLORA_BENCH_BOARDS=1000 (boards per class), CUPLORA_BENCH_PLAIN_CAP_MS=100 (cap per board)
// hint_max_board is the slowest board's place in its class (the boards come from a fixed seed, so
// it can be rebuilt and profiled alone), hint_max_work its search steps.
//
// Then what cuplora-solve decides on 12- and 13-cup boards, legal and uneven (BM_SolveBoard, the
// plain search beside it), and the level maker's shortest solution of full 13-cup boards
// (BM_ShortestSolution13; CUPLORA_BENCH_MAKER_BOARDS=20).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "levels/BoardSearch.h"
#include "levels/HintBoards.h"
#include "levels/HintScript.h"
#include "levels/LiteralHintSearch.h"
#include "levels/RandomStage.h"
#include "levels/SolveCommand.h"

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

// Shuffles a list of units, four to a cup, until no cup of four holds one colour only.
void ShuffleUntilNoCupIsComplete(std::vector<int>& list, Random& random) {
  const int n = static_cast<int>(list.size());
  auto complete = [&] {
    for (int g = 0; g + 4 <= n; g += 4)
      if (list[g] == list[g + 1] && list[g] == list[g + 2] && list[g] == list[g + 3]) return true;
    return false;
  };
  do {
    for (int k = 0; k < n; ++k) std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(random.Range(0, n))]);
  } while (complete());
}

// 13 cups only arise as a 12-cup board with the extra cup added; stress boards go beyond the game:
// 13 cups with 11 colours and two empty cups.
std::vector<std::vector<HintCup>> Boards(int cups, bool hidden, bool stress, int count) {
  Random random(static_cast<uint64_t>(7919 * cups + (hidden ? 1 : 0) + (stress ? 100 : 0)));
  std::vector<std::vector<HintCup>> boards;
  for (int b = 0; b < count; ++b) {
    if (!stress) {
      boards.push_back(GeneratedBoard(cups, hidden, random));
      continue;
    }
    std::vector<int> list;
    for (int colour = 0; colour < cups - 2; ++colour) list.insert(list.end(), 4, colour);
    ShuffleUntilNoCupIsComplete(list, random);
    const int n = static_cast<int>(list.size());
    std::vector<HintCup> board(static_cast<size_t>(cups));
    for (int k = 0; k < n; ++k) {
      HintCup& cup = board[static_cast<size_t>(k / 4)];
      cup.m_waters[static_cast<size_t>(k % 4)] = list[static_cast<size_t>(n - 1 - k)];
      cup.m_isHidden[static_cast<size_t>(k % 4)] = hidden && k % 4 < 3;
    }
    boards.push_back(board);
  }
  return boards;
}

void FirstHint(benchmark::State& state, bool stress) {
  const int cups = static_cast<int>(state.range(0));
  const bool hidden = state.range(1) != 0;
  const int count = EnvInt("CUPLORA_BENCH_BOARDS", 1000);
  const auto cap = std::chrono::milliseconds(EnvInt("CUPLORA_BENCH_PLAIN_CAP_MS", 100));
  const auto boards = Boards(cups, hidden, stress, count);

  std::vector<double> hint, slice, plain;
  size_t memo = 0;
  int capped = 0;
  size_t slowest = 0;
  int64_t slowestWork = 0;
  for (auto _ : state) {
    hint.clear();
    slice.clear();
    plain.clear();
    slowest = 0;
    for (const auto& board : boards) {
      // The first hint: copy the board and search to the end, in one go.
      const auto start = Clock::now();
      HintScript whole;
      whole.SetCups(board);
      whole.Solve();
      hint.push_back(Ms(Clock::now() - start));
      benchmark::DoNotOptimize(whole.m_moves.data());
      if (hint.back() >= hint[slowest]) {
        slowest = hint.size() - 1;
        slowestWork = whole.Work();
      }

      // The same search as the game runs it: the longest single frame slice.
      HintScript sliced;
      sliced.SetCups(board);
      sliced.GetHint();
      double longest = 0;
      for (bool done = false; !done;) {
        const auto sliceStart = Clock::now();
        done = sliced.RunSlice();
        longest = std::max(longest, Ms(Clock::now() - sliceStart));
        memo = std::max(memo, sliced.MemoEntries());
      }
      slice.push_back(longest);

      LiteralHintSearch literal;
      literal.SetCups(board);
      literal.m_useDeadline = true;
      const auto plainStart = Clock::now();
      literal.m_deadline = plainStart + cap;
      literal.GetHint();
      plain.push_back(Ms(Clock::now() - plainStart));
      capped += literal.m_gaveUp;
    }
  }
  const double slowestMs = hint.empty() ? 0 : hint[slowest];
  std::sort(hint.begin(), hint.end());
  std::sort(slice.begin(), slice.end());
  std::sort(plain.begin(), plain.end());
  double hintTotal = 0, plainTotal = 0;
  for (const double t : hint) hintTotal += t;
  for (const double t : plain) plainTotal += t;

  state.SetLabel(std::to_string(cups) + " cups" + (hidden ? " hidden" : "") + (stress ? ", 11 colours" : "") + ", " +
                 std::to_string(boards.size()) + " boards");
  state.counters["hint_p50_ms"] = Percentile(hint, 0.50);
  state.counters["hint_p99_ms"] = Percentile(hint, 0.99);
  state.counters["hint_max_ms"] = slowestMs;
  state.counters["hint_max_board"] = static_cast<double>(slowest);  // its place among the class's boards
  state.counters["hint_max_work"] = static_cast<double>(slowestWork);
  state.counters["slice_max_ms"] = slice.empty() ? 0 : slice.back();
  state.counters["memo_max"] = static_cast<double>(memo);
  state.counters["plain_p50_ms"] = Percentile(plain, 0.50);
  state.counters["plain_p99_ms"] = Percentile(plain, 0.99);
  state.counters["plain_max_ms"] = plain.empty() ? 0 : plain.back();
  state.counters["plain_capped"] = capped;
  state.counters["ratio_p99"] = Percentile(plain, 0.99) / std::max(Percentile(hint, 0.99), 1e-6);
  state.counters["ratio_total"] = plainTotal / std::max(hintTotal, 1e-6);
}

void BM_FirstHint(benchmark::State& state) { FirstHint(state, false); }
void BM_FirstHintBeyondTheGame(benchmark::State& state) { FirstHint(state, true); }

BENCHMARK(BM_FirstHint)
    ->ArgsProduct({benchmark::CreateDenseRange(5, 13, 1), {0, 1}})
    ->ArgNames({"cups", "hidden"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstHintBeyondTheGame)
    ->ArgsProduct({{13}, {0, 1}})
    ->ArgNames({"cups", "hidden"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A full 13-cup stage: eleven cups of four (the ten colours, one of them twice) and two empty cups,
// shuffled until no cup starts complete, as the maker's generator lays boards out.
std::vector<HintCup> Full13CupBoard(bool hidden, Random& random) {
  std::vector<int> list;
  for (int colour = CODE_FIRST_COLOR; colour <= CODE_LAST_COLOR; ++colour) list.insert(list.end(), 4, colour);
  list.insert(list.end(), 4, random.Range(CODE_FIRST_COLOR, CODE_LAST_COLOR + 1));
  ShuffleUntilNoCupIsComplete(list, random);
  const int n = static_cast<int>(list.size());
  std::vector<HintCup> board(13);
  for (int k = 0; k < n; ++k) {
    board[static_cast<size_t>(k / 4)].m_waters[static_cast<size_t>(k % 4)] = list[static_cast<size_t>(k)];
    board[static_cast<size_t>(k / 4)].m_isHidden[static_cast<size_t>(k % 4)] = hidden && k % 4 < 3;
  }
  return board;
}

// One unit recoloured: the board's colour counts no longer fill whole cups.
std::vector<HintCup> Uneven(std::vector<HintCup> board, Random& random) {
  for (;;) {
    HintCup& cup = board[static_cast<size_t>(random.Range(0, static_cast<int>(board.size())))];
    int& code = cup.m_waters[static_cast<size_t>(random.Range(0, CUP_CAPACITY))];
    if (code == CODE_EMPTY) continue;
    code = (code + 1 + random.Range(0, CODE_LAST_COLOR)) % (CODE_LAST_COLOR + 1);
    if (!ColourCountsFillCups(board)) return board;
  }
}

struct Figures {
  std::vector<double> ms;
  void Add(double t) { ms.push_back(t); }
  void Report(benchmark::State& state, const std::string& name) {
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_p50_ms"] = Percentile(ms, 0.50);
    state.counters[name + "_p99_ms"] = Percentile(ms, 0.99);
    state.counters[name + "_max_ms"] = ms.empty() ? 0 : ms.back();
  }
};

// cuplora-solve's decision (SolveBoard: the hint, then where needed the complete search) against the
// plain search of the same boards (the recursive hint search without a table, capped in time). Classes:
// 12 cups as generated, 13 as a 12-cup board with its added cup, 13 as a full 13-cup stage; legal
// (0) or with one unit recoloured (1).
void BM_SolveBoard(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));  // 0: 12 cups, 1: 12 + the added cup, 2: full 13 cups
  const bool hidden = state.range(1) != 0;
  const bool uneven = state.range(2) != 0;
  const int count = EnvInt("CUPLORA_BENCH_BOARDS", 1000);
  const auto cap = std::chrono::milliseconds(EnvInt("CUPLORA_BENCH_PLAIN_CAP_MS", 100));
  Random random(static_cast<uint64_t>(31 * kind + 7 * hidden + uneven + 1));
  std::vector<std::vector<HintCup>> boards;
  for (int b = 0; b < count; ++b) {
    std::vector<HintCup> board = kind == 2 ? Full13CupBoard(hidden, random) : GeneratedBoard(kind == 0 ? 12 : 13, hidden, random);
    boards.push_back(uneven ? Uneven(std::move(board), random) : std::move(board));
  }
  Figures solve, plain;
  int decided = 0, solved = 0, byComplete = 0, capped = 0;
  for (auto _ : state) {
    for (const auto& board : boards) {
      const auto start = Clock::now();
      const SolveResult result = SolveBoard(board);
      solve.Add(Ms(Clock::now() - start));
      decided += result.solved.has_value();
      solved += result.solved == true;
      byComplete += result.solved == true && !result.fromHint;

      LiteralHintSearch literal;
      literal.SetCups(board);
      literal.m_useDeadline = true;
      const auto plainStart = Clock::now();
      literal.m_deadline = plainStart + cap;
      literal.GetHint();
      plain.Add(Ms(Clock::now() - plainStart));
      capped += literal.m_gaveUp;
    }
  }
  state.SetLabel(std::string(kind == 0 ? "12 cups" : kind == 1 ? "12 cups + added cup" : "13 cups full") +
                 (hidden ? " hidden" : "") + (uneven ? ", uneven" : ", legal") + ", " + std::to_string(boards.size()) +
                 " boards");
  solve.Report(state, "solve");
  plain.Report(state, "plain");
  state.counters["undecided"] = static_cast<double>(boards.size()) - decided;
  state.counters["solved"] = solved;
  state.counters["solved_not_by_hint"] = byComplete;
  state.counters["plain_capped"] = capped;
}
BENCHMARK(BM_SolveBoard)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->ArgNames({"kind", "hidden", "uneven"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The level maker's shortest solution (the breadth-first search behind its target suggestion and its
// proofs) on full 13-cup boards: time, boards kept and the memory they take.
void BM_ShortestSolution13(benchmark::State& state) {
  const bool hidden = state.range(0) != 0;
  const int count = EnvInt("CUPLORA_BENCH_MAKER_BOARDS", 20);
  Random random(hidden ? 1313 : 13);
  std::vector<std::vector<HintCup>> boards;
  for (int b = 0; b < count; ++b) boards.push_back(Full13CupBoard(hidden, random));
  Figures time;
  double boardsMax = 0, movesMax = 0;
  int overBound = 0;
  for (auto _ : state) {
    for (const auto& board : boards) {
      const auto start = Clock::now();
      const BoardSearchResult result = FindFewestPours(board);
      time.Add(Ms(Clock::now() - start));
      boardsMax = std::max(boardsMax, static_cast<double>(result.boards));
      movesMax = std::max(movesMax, static_cast<double>(result.moves.size()));
      overBound += result.status == BoardSearchResult::Status::OverBound;
    }
  }
  state.SetLabel(std::string("13 cups full") + (hidden ? " hidden" : "") + ", " + std::to_string(boards.size()) + " boards");
  time.Report(state, "shortest");
  state.counters["boards_max"] = boardsMax;
  state.counters["memory_max_mib"] = boardsMax * SEARCH_BYTES_PER_BOARD / (1 << 20);
  state.counters["moves_max"] = movesMax;
  state.counters["over_bound"] = overBound;
}
BENCHMARK(BM_ShortestSolution13)->Arg(0)->Arg(1)->ArgName("hidden")->Iterations(1)->Unit(benchmark::kMillisecond);

// The level maker's acceptance of one 12-cup board: build, lay out, budgeted run, until decided.
void BM_AcceptedBoard(benchmark::State& state) {
  Random random(12);
  int tries = 0;
  int boards = 0;
  for (auto _ : state) {
    int t = 0;
    benchmark::DoNotOptimize(BuildAcceptedBoard(static_cast<int>(state.range(0)), state.range(1) != 0, random, &t));
    tries += t;
    ++boards;
  }
  state.counters["tries_per_board"] = static_cast<double>(tries) / std::max(boards, 1);
}
BENCHMARK(BM_AcceptedBoard)->ArgsProduct({{12}, {0, 1}})->ArgNames({"cups", "hidden"})->Unit(benchmark::kMicrosecond);

}  // namespace
