#pragma once
// What the draw benchmarks report next to their time: the median of the fast renderer's frames,
// the same frames drawn through the plain path (SDL's renderer for everything, nothing kept but the
// rasters) right after, in the same run, the ratio of the two medians, what the fast renderer's
// caches hold against their budgets, and the C++ allocations per fast frame once its caches have
// settled (AllocationCount.cpp).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/draw/Renderer.h"

namespace drawbench {

extern std::atomic<long long> g_allocations;  // operator new calls so far

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The fastest repetition too: on a shared machine it moves least with the load of the others.
inline double Fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

class AgainstPlain {
 public:
  static constexpr size_t SETTLING_FRAMES = 3;

  // Times one draw of the benchmark's loop (the benchmark's own timing goes on around it).
  template <class Draw>
  void TimeFast(Draw&& draw) {
    if (m_fast.capacity() == m_fast.size()) m_fast.reserve(m_fast.size() * 2 + 1024);
    const long long allocations = g_allocations.load(std::memory_order_relaxed);
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    const auto t1 = std::chrono::steady_clock::now();
    // Allocations are counted once the caches have settled (from the fourth frame on).
    if (m_fast.size() >= SETTLING_FRAMES) m_allocations += g_allocations.load(std::memory_order_relaxed) - allocations;
    m_fast.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }

  // After the loop: `frames` frames of `drawWith(plain)` (each after `step`, when given, moves the
  // game on) and the counters.
  void Report(benchmark::State& state, const Renderer& fast, const std::function<void(Renderer&)>& drawWith,
              const std::function<void()>& step = {}, int frames = 20) {
    auto plain = Renderer::CreateOffscreen();
    plain->SetFastPath(false);
    drawWith(*plain);  // rasters made, as the fast renderer's were before its loop
    std::vector<double> plainMs;
    for (int i = 0; i < frames; ++i) {
      if (step) step();
      const auto t0 = std::chrono::steady_clock::now();
      drawWith(*plain);
      plainMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double fastMedian = Median(m_fast), plainMedian = Median(plainMs);
    state.counters["fast_ms"] = fastMedian;
    state.counters["plain_ms"] = plainMedian;
    state.counters["plain/fast"] = fastMedian > 0.0 ? plainMedian / fastMedian : 0.0;
    const Renderer::CacheStats c = fast.Caches();
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["cache_MB"] =
        static_cast<double>(c.spriteBytes + c.textBytes + c.stretchedBytes + c.compositeBytes + c.meshBytes) / MB;
    state.counters["budget_MB"] =
        static_cast<double>(c.spriteBudget + c.textBudget + c.stretchedBudget + c.compositeBudget + c.meshBudget) / MB;
    // What the fast path keeps beyond the rasters: stretched pictures, composites, mesh coverage.
    state.counters["derived_MB"] = static_cast<double>(c.stretchedBytes + c.compositeBytes + c.meshBytes) / MB;
    state.counters["draw_calls"] = fast.DrawCalls();
    state.counters["allocs/frame"] =
        m_fast.size() <= SETTLING_FRAMES
            ? 0.0
            : static_cast<double>(m_allocations) / static_cast<double>(m_fast.size() - SETTLING_FRAMES);
  }

 private:
  std::vector<double> m_fast;
  long long m_allocations = 0;
};

}  // namespace drawbench
