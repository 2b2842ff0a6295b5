#pragma once
// The hand-over point from worker threads (HTTP, downloads) to the game loop. Workers Post() from any
// thread; the loop calls RunPending() once per frame, so every posted function runs on the loop
// thread and may touch game objects. No game object is touched off the loop.

#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/Service.h"

class MainQueue {
 public:
  // Safe from any thread, also from inside a posted function (it then runs on the next drain).
  void Post(std::function<void()> fn);
  // Runs what was posted before the call, in order; loop thread only. Returns how many ran.
  int RunPending();
  bool Empty() const;

  // The queue the game loop drains; safe to reach from any thread (it is never replaced).
  static MainQueue& Current() { return Slot().Current(); }
  static ServiceSlot<MainQueue>& Slot();

 private:
  mutable std::mutex m_mutex;
  std::vector<std::function<void()>> m_pending;
};
