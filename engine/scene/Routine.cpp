/*
 * Runs coroutines from one table of RoutineTask records, each shared by a routine and all the
 * routines nested in it. A wait stores its kind, deadline and frame in that record, and ResumeDue
 * reads them later to decide who goes on. Start takes the frame out of its Routine and runs it to
 * its first wait, while Resume passes control between nested routines through task.transfer.
 * Owners and handles keep bare ids and look them up on each call, so a finished routine is simply
 * not found. Resumed code may stop routines, its own included, so records are looked up again by
 * id afterwards.
 */
#include "engine/scene/Routine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/scene/GameLoop.h"
#include "engine/scene/RoutineScheduler.h"

namespace {
// Waits are due this close to their deadline: frame sums of 1/60 never land exactly on round numbers.
constexpr double TIME_EPSILON = 1e-7;
// A routine that keeps finishing zero-length waits within one frame would hang the frame.
constexpr int MAX_RESUMES_PER_FRAME = 10000;

// Starts at 1 because 0 means "no routine" in handles and in the result of Start. The counter is
// shared by all loops, so a handle left from an earlier loop cannot match a routine of a later
// one.
uint64_t g_nextRoutineId = 1;

RoutineScheduler* Scheduler() {
  GameLoop* loop = GameLoop::CurrentOrNull();
  return loop ? &loop->Routines() : nullptr;
}

// Valid once the promise has its task, which Start sets for the outermost routine and
// Routine::await_suspend for a nested one. A wait therefore needs a coroutine that the scheduler
// runs.
RoutineTask& TaskOf(Routine::Handle h) { return *h.promise().task; }
}  // namespace

// --- Routine ---------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The frame held so far is destroyed before the new one is taken, and the source is emptied so
    // that a frame has one owner. Without the self-check, a self-move would destroy the frame it
    // is about to keep.
    if (m_handle) m_handle.destroy();
    m_handle = other.m_handle;
    other.m_handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (m_handle) m_handle.destroy();
}

// Starts a nested routine without resuming it here. If A awaits B, B gets A's task and A as its
// continuation, and the loop in Resume then finds B in task->transfer once A has suspended.
void Routine::await_suspend(Handle caller) noexcept {
  RoutineTask* task = caller.promise().task;
  m_handle.promise().task = task;
  m_handle.promise().continuation = caller;
  task->transfer = m_handle;
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& promise = h.promise();
  RoutineTask* task = promise.task;
  if (!task) return;
  // When nested B ends, its caller A becomes the transfer and goes on in the same Resume. With no
  // caller, the whole task is finished. A task already marked finished by an exception must not
  // continue the caller either.
  if (promise.continuation && !task->finished)
    task->transfer = promise.continuation;
  else
    task->finished = true;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    spdlog::error("Routine ended by an exception: {}", e.what());
  } catch (...) {
    spdlog::error("Routine ended by an exception");
  }
  // Ending the whole task: the routines it was nested in do not continue.
  if (task) task->finished = true;
}

// --- waits ------------------------------------------------------------------------------------

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineTask& task = TaskOf(h);
  // The suspended routine may be a nested one, so the task notes the innermost handle; resuming
  // the root instead would step a coroutine that is still waiting for its child.
  task.current = h;
  task.wait = RoutineTask::Wait::Frame;
  task.frame = task.loop->FrameCount();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  RoutineTask& task = TaskOf(h);
  task.current = h;
  task.frame = task.loop->FrameCount();
  // A zero wait becomes a frame wait, so a loop around WaitSeconds(0) runs once per frame instead
  // of spinning inside one.
  if (m_seconds <= 0.f) {
    task.wait = RoutineTask::Wait::Frame;
    return;
  }
  task.wait = RoutineTask::Wait::GameTime;
  task.deadline = task.loop->NowGame() + m_seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  RoutineTask& task = TaskOf(h);
  task.current = h;
  task.frame = task.loop->FrameCount();
  if (m_seconds <= 0.f) {
    task.wait = RoutineTask::Wait::Frame;
    return;
  }
  task.wait = RoutineTask::Wait::RealTime;
  task.deadline = task.loop->NowReal() + m_seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  RoutineTask& task = TaskOf(h);
  task.current = h;
  task.frame = task.loop->FrameCount();
  task.wait = RoutineTask::Wait::Until;
  task.until = m_predicate;
}

// --- handles and owners ------------------------------------------------------------------------

bool RoutineHandle::IsRunning() const {
  RoutineScheduler* s = Scheduler();
  return m_id != 0 && s && s->IsRunning(m_id);
}

void RoutineHandle::Stop() {
  if (RoutineScheduler* s = Scheduler(); s && m_id != 0) s->Stop(m_id);
}

RoutineHandle RoutineOwner::Start(Routine routine) {
  RoutineScheduler* s = Scheduler();
  if (!s) return {};
  // Ended routines do not report back to their owner, so their ids are dropped here; otherwise an
  // owner that starts many short routines would grow its list without end.
  std::erase_if(m_ids, [s](uint64_t id) { return !s->IsRunning(id); });
  const uint64_t id = s->Start(std::move(routine));
  if (id != 0) m_ids.push_back(id);
  return RoutineHandle(id);
}

void RoutineOwner::StopAll() {
  // The list is emptied first because stopping a routine destroys its frame, and destructors there
  // may call back into this owner.
  auto ids = std::move(m_ids);
  m_ids.clear();
  if (RoutineScheduler* s = Scheduler())
    for (uint64_t id : ids) s->Stop(id);
}

int RoutineOwner::RunningCount() const {
  RoutineScheduler* s = Scheduler();
  if (!s) return 0;
  return static_cast<int>(std::count_if(m_ids.begin(), m_ids.end(), [s](uint64_t id) { return s->IsRunning(id); }));
}

// --- scheduler ----------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, task] : m_tasks)
    if (task->root) task->root.destroy();
}

uint64_t RoutineScheduler::Start(Routine routine) {
  Routine::Handle root = routine.Release();
  if (!root) return 0;
  auto owned = std::make_unique<RoutineTask>();
  RoutineTask& task = *owned;
  task.id = g_nextRoutineId++;
  task.root = root;
  task.current = root;
  task.loop = &m_loop;
  root.promise().task = &task;
  // Copied before Resume, which may finish the task and free the record; from then on only the id
  // may be used.
  const uint64_t id = task.id;
  m_tasks.emplace(id, std::move(owned));
  Resume(task);
  return m_tasks.count(id) ? id : 0;
}

void RoutineScheduler::Stop(uint64_t id) {
  auto it = m_tasks.find(id);
  if (it == m_tasks.end()) return;
  RoutineTask& task = *it->second;
  if (task.running) {
    task.stopped = true;  // destroyed once it suspends
    return;
  }
  Finish(id);
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
  auto it = m_tasks.find(id);
  return it != m_tasks.end() && !it->second->stopped && !it->second->finished;
}

void RoutineScheduler::Finish(uint64_t id) {
  auto it = m_tasks.find(id);
  if (it == m_tasks.end()) return;
  auto owned = std::move(it->second);
  m_tasks.erase(it);
  // Destroying the outermost frame destroys the nested routines it awaits; their destructors may
  // stop other routines, which is why the record left the table first.
  if (owned->root) owned->root.destroy();
}

// Runs the task until it waits or ends. For A awaiting B the loop resumes A, takes B from
// transfer, resumes B, then takes A again when B ends. The wait is reset first, so a task that
// comes out with Wait::None has nothing to wake it and is finished.
void RoutineScheduler::Resume(RoutineTask& task) {
  const uint64_t id = task.id;
  task.running = true;
  task.wait = RoutineTask::Wait::None;
  task.until = nullptr;
  task.tweens.clear();
  std::coroutine_handle<> next = task.current;
  while (next) {
    task.transfer = {};
    next.resume();
    // The record may be gone: the routine stopped itself and its owner went with it.
    if (!m_tasks.count(id) || task.finished || task.stopped) break;
    next = task.transfer;
    if (next) task.current = next;
  }
  auto it = m_tasks.find(id);
  if (it == m_tasks.end()) return;
  it->second->running = false;
  if (it->second->finished || it->second->stopped || it->second->wait == RoutineTask::Wait::None) Finish(id);
}

// Tells whether the wait is over and how much of the frame is left after its deadline, on both
// clocks. With a deadline of 5.0, game time 5.01 and time scale 0.5, carryGame is 0.01 and
// carryReal 0.02. At scale 0 the real carry is 0, which avoids a division by zero.
bool RoutineScheduler::Due(const RoutineTask& task, double& carryGame, double& carryReal) const {
  carryGame = carryReal = 0.0;
  if (task.stopped || task.finished || task.running) return false;
  const double scale = m_loop.TimeScale();
  switch (task.wait) {
    case RoutineTask::Wait::None:
      return false;
    case RoutineTask::Wait::Frame:
      // Strictly earlier, so a wait begun in this frame is not over in the same frame.
      return task.frame < m_loop.FrameCount();
    case RoutineTask::Wait::GameTime:
      if (task.deadline > m_loop.GameTime() + TIME_EPSILON) return false;
      carryGame = std::max(0.0, m_loop.GameTime() - task.deadline);
      carryReal = scale > 0.0 ? carryGame / scale : 0.0;
      return true;
    case RoutineTask::Wait::RealTime:
      if (task.deadline > m_loop.RealTime() + TIME_EPSILON) return false;
      carryReal = std::max(0.0, m_loop.RealTime() - task.deadline);
      carryGame = carryReal * scale;
      return true;
    case RoutineTask::Wait::Until:
      return task.frame < m_loop.FrameCount() && task.until && task.until();
    case RoutineTask::Wait::Tweens:
      return false;
    case RoutineTask::Wait::Ready:
      return true;
  }
  return false;
}

void RoutineScheduler::TweenEnded(uint64_t id, uint64_t tweenId, bool completed, bool now) {
  auto it = m_tasks.find(id);
  if (it == m_tasks.end()) return;
  RoutineTask& task = *it->second;
  // Wakes that no longer fit are dropped: the task may have moved on to another wait, be running,
  // or be about to go.
  if (task.wait != RoutineTask::Wait::Tweens || task.running || task.stopped || task.finished) return;
  const auto found = std::find(task.tweens.begin(), task.tweens.end(), tweenId);
  if (found == task.tweens.end()) return;
  task.tweens.erase(found);
  if (!completed) task.tweensCompleted = false;
  if (!task.tweens.empty()) return;
  if (now)
    Resume(task);
  else
    task.wait = RoutineTask::Wait::Ready;
}

void RoutineScheduler::ResumeDue() {
  // Works on a snapshot of ids, because a resumed routine may start or stop others and change the
  // map.
  std::vector<uint64_t> ids;
  ids.reserve(m_tasks.size());
  for (const auto& [id, task] : m_tasks) ids.push_back(id);
  for (uint64_t id : ids) {
    for (int resumes = 0; resumes < MAX_RESUMES_PER_FRAME; ++resumes) {
      auto it = m_tasks.find(id);
      if (it == m_tasks.end()) break;
      RoutineTask& task = *it->second;
      double carryGame, carryReal;
      if (!Due(task, carryGame, carryReal)) break;
      // Read before Resume, which resets the wait and may free the record. With waits of 0.1 s in
      // a row and a frame that ends 0.35 s after the first began, the loop resumes at 0.1, 0.2 and
      // 0.3 and leaves 0.4 for a later frame.
      const bool timed = task.wait == RoutineTask::Wait::GameTime || task.wait == RoutineTask::Wait::RealTime;
      {
        GameLoop::CarryScope carry(m_loop, carryGame, carryReal);
        Resume(task);
      }
      if (!timed) break;
      // A timed wait that ended early in the frame may be followed by another that also ends within
      // it; those run now so that the routine keeps exact time.
      auto again = m_tasks.find(id);
      if (again == m_tasks.end()) break;
      const auto w = again->second->wait;
      if (w != RoutineTask::Wait::GameTime && w != RoutineTask::Wait::RealTime) break;
    }
  }
}

Routine After(float seconds, std::function<void()> then) {
  co_await WaitSeconds(seconds);
  if (then) then();
}
