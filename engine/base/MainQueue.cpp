/*
 * Keeps posted functions in one mutex-guarded vector, which RunPending empties in a single swap.
 */
#include "engine/base/MainQueue.h"

void MainQueue::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pending.push_back(std::move(fn));
}

int MainQueue::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The functions run after the lock is released, so one that calls Post cannot deadlock; its
    // addition waits in m_pending.
    batch.swap(m_pending);
  }
  for (auto& fn : batch) fn();
  return static_cast<int>(batch.size());
}

bool MainQueue::Empty() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pending.empty();
}

ServiceSlot<MainQueue>& MainQueue::Slot() {
  static ServiceSlot<MainQueue> slot([] { return std::make_unique<MainQueue>(); });
  return slot;
}
