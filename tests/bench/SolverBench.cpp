// The hint solver on a fixed, seeded set of boards per size class (5 to 13 cups, hidden and not):
// the time to the first hint (the whole search, as one core does it), the longest frame slice, and
// the plain recursive search on the same boards, capped in time, beside it.
//
//   build/cuplora-bench --benchmark_filter=FirstHint
//   CUPLORA_BENCH_BOARDS=1000 (boards per class), CUPLORA_BENCH_PLAIN_CAP_MS=100 (cap per board)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "levels/HintBoards.h"
#include "levels/HintScript.h"
#include "levels/LiteralHintSearch.h"
#include "levels/RandomStage.h"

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
    const int n = static_cast<int>(list.size());
    auto complete = [&] {
      for (int g = 0; g + 4 <= n; g += 4)
        if (list[g] == list[g + 1] && list[g] == list[g + 2] && list[g] == list[g + 3]) return true;
      return false;
    };
    do {
      for (int k = 0; k < n; ++k) std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(random.Range(0, n))]);
    } while (complete());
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
  for (auto _ : state) {
    hint.clear();
    slice.clear();
    plain.clear();
    for (const auto& board : boards) {
      // The first hint: copy the board and search to the end, in one go.
      const auto start = Clock::now();
      HintScript whole;
      whole.SetCups(board);
      whole.Solve();
      hint.push_back(Ms(Clock::now() - start));
      benchmark::DoNotOptimize(whole.m_moves.data());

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
  state.counters["hint_max_ms"] = hint.empty() ? 0 : hint.back();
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
