#pragma once
// What the draw benchmarks report next to their time: the same frame drawn through the plain path
// (SDL's renderer for everything, no stretched pictures kept) in the same run, the ratio of the
// two, and what the fast renderer's caches hold against their budgets.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Renderer.h"

namespace drawbench {

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Milliseconds of `draw`, `frames` times after one untimed frame.
inline std::vector<double> Time(const std::function<void()>& draw, int frames) {
  draw();
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return ms;
}

// After the timed loop of the fast renderer `fast`: `frames` frames of `drawWith(renderer)` with
// the fast renderer and with a plain one, taken in turns so that both see the same load (`step`,
// untimed, before each pair moves the game on), and their medians, ratio and the caches as counters.
inline void ReportAgainstPlain(benchmark::State& state, Renderer& fast,
                               const std::function<void(Renderer&)>& drawWith,
                               const std::function<void()>& step = {}, int frames = 15) {
  auto plain = Renderer::CreateOffscreen();
  plain->SetFastPath(false);
  drawWith(*plain);
  std::vector<double> fastMs, plainMs;
  for (int i = 0; i < frames; ++i) {
    if (step) step();
    const auto f = Time([&] { drawWith(fast); }, 1);
    const auto p = Time([&] { drawWith(*plain); }, 1);
    fastMs.push_back(f.front());
    plainMs.push_back(p.front());
  }
  const double fastMedian = Median(fastMs), plainMedian = Median(plainMs);
  state.counters["fast_ms"] = fastMedian;
  state.counters["plain_ms"] = plainMedian;
  state.counters["plain/fast"] = fastMedian > 0.0 ? plainMedian / fastMedian : 0.0;
  const Renderer::CacheStats c = fast.Caches();
  constexpr double MB = 1024.0 * 1024.0;
  state.counters["cache_MB"] = static_cast<double>(c.spriteBytes + c.textBytes + c.stretchedBytes) / MB;
  state.counters["budget_MB"] = static_cast<double>(c.spriteBudget + c.textBudget + c.stretchedBudget) / MB;
  state.counters["stretched_MB"] = static_cast<double>(c.stretchedBytes) / MB;
  state.counters["draw_calls"] = fast.DrawCalls();
}

}  // namespace drawbench
