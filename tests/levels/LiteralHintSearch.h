#pragma once
// The hint search written out plainly and recursively, with no memory of explored boards: the
// reference that HintScript must agree with move for move and count for count. Test and benchmark
// code only; it is far too slow on large boards to serve a player.

#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

#include "levels/HintCup.h"

struct LiteralHintSearch {
  std::vector<HintMove> m_moves;
  std::vector<HintCup> m_cups;
  int m_cupCount = 0;
  int64_t checkLoop = 0;
  bool isSorted = false;
  bool isOptimized = false;
  bool m_isCancel = false;

  // How the steps are counted: the hint search counts every step and backtrack (as it does with a
  // progress text attached); the budgeted run stops counting and returns once the budget is spent.
  bool m_counting = true;
  bool m_budgeted = false;
  int64_t m_budget = 0;

  // Test controls. `m_stepCap` gives up on boards that take too long (then `m_gaveUp` is set and
  // nothing else is meaningful); `m_cancelAtStep` raises the cancel flag when the counter reaches it,
  // as an owner would between two resumptions; `m_deadline` is a time cap for benchmarks.
  int64_t m_stepCap = std::numeric_limits<int64_t>::max();
  int64_t m_cancelAtStep = -1;
  bool m_useDeadline = false;
  std::chrono::steady_clock::time_point m_deadline{};
  bool m_gaveUp = false;
  int64_t m_work = 0;

  void SetCups(const std::vector<HintCup>& cups) {
    m_moves.clear();
    m_cups = cups;
    m_cupCount = static_cast<int>(cups.size());
    isSorted = true;
    for (const auto& cup : m_cups) isSorted = isSorted && cup.isSorted();
  }

  void GetHint() {
    m_counting = true;
    m_budgeted = false;
    Step();
  }

  void CheckLoop(int64_t budget = 3000) {
    m_budgeted = true;
    m_budget = budget;
    Step();
  }

  HintMove GetNextMove(bool pop) {
    if (m_moves.empty()) return HintMove::Null();
    const HintMove move = m_moves.front();
    if (pop) m_moves.erase(m_moves.begin());
    return move;
  }

  // Returns false when the budget is spent (the caller returns at once).
  bool Count() {
    if (m_budgeted) {
      if (checkLoop >= m_budget) return false;
      ++checkLoop;
    } else if (m_counting) {
      ++checkLoop;
    }
    return true;
  }

  bool Stopped() const { return m_isCancel || m_gaveUp; }

  void Apply(int i, int j) {
    const int d = m_cups[i].waterDepth();
    m_moves.push_back(HintMove{i, j, d});
    for (int k = 0; k < d; ++k) m_cups[j].pushWater(m_cups[i].popWater());
    m_cups[i].CheckHidden();
    isSorted = true;
    for (const auto& cup : m_cups) isSorted = isSorted && cup.isSorted();
  }

  void Undo() {
    if (m_moves.empty()) return;
    const HintMove last = m_moves.back();
    m_cups[last.moveFrom].SetHidden();
    for (int k = 0; k < last.depth; ++k) m_cups[last.moveFrom].pushWater(m_cups[last.moveTo].popWater());
    m_moves.pop_back();
  }

  void CleanUp() {
    if (isOptimized) return;
    for (size_t k = 0; k + 1 < m_moves.size();) {
      if (m_moves[k].moveFrom == m_moves[k + 1].moveTo && m_moves[k].moveTo == m_moves[k + 1].moveFrom) {
        m_moves.erase(m_moves.begin() + static_cast<long>(k));
      } else {
        ++k;
      }
    }
    isOptimized = true;
  }

  void Step() {
    if (m_gaveUp) return;
    if (!Count()) return;
    if (++m_work > m_stepCap) m_gaveUp = true;
    if (m_useDeadline && (m_work & 4095) == 0 && std::chrono::steady_clock::now() > m_deadline) m_gaveUp = true;
    if (m_gaveUp) return;
    if (m_cancelAtStep >= 0 && checkLoop >= m_cancelAtStep) m_isCancel = true;

    if (isSorted) {
      CleanUp();
      return;
    }
    if (m_isCancel) return;

    for (int i = 0; i < m_cupCount && !isSorted && !Stopped(); ++i) {
      const HintCup& source = m_cups[i];
      if (!(source.isNotEmpty() && (source.peekWater() == -1 || !source.isSorted()))) continue;

      // Into empty cups, never with the whole content of the source.
      for (int j = 0; j < m_cupCount && !isSorted && !Stopped(); ++j) {
        if (j != i && m_cups[j].isEmpty() && m_cups[i].waterDepth() != m_cups[i].waterCount()) {
          Apply(i, j);
          Step();
          if (isSorted || Stopped()) break;
        }
      }
      // Onto the same colour, only where the whole run fits.
      for (int j = 0; j < m_cupCount && !Stopped(); ++j) {
        if (j != i && m_cups[j].emptySpace() >= m_cups[i].waterDepth() && m_cups[j].isNotEmpty() &&
            m_cups[j].isNotFull() && m_cups[j].peekWater() == m_cups[i].peekWater()) {
          Apply(i, j);
          Step();
          if (isSorted) return;
          if (Stopped()) break;
        }
      }
    }

    if (!isSorted && !m_gaveUp) {
      if (!m_moves.empty()) {
        if (!Count()) return;
        Undo();
      }
    }
  }
};
