#pragma once
// The routines of one GameLoop: the scheduling records behind Routine, RoutineHandle and
// RoutineOwner. Game code uses those; this header is for the engine.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/Routine.h"

class GameLoop;

struct RoutineTask {
  enum class Wait {
    None,
    Frame,
    GameTime,
    RealTime,
    Until,
    Tweens,  // for the tweens in `tweens` to end (woken by the tween manager)
    Ready,   // woken: resumes at the next routine phase
  };

  uint64_t id = 0;
  Routine::Handle root;
  std::coroutine_handle<> current;   // the innermost suspended routine, resumed next
  std::coroutine_handle<> transfer;  // set by a nested start or end: resume this one now
  Wait wait = Wait::None;
  double deadline = 0.0;  // seconds on the wait's clock
  int64_t frame = 0;      // the frame in which it suspended
  std::function<bool()> until;
  std::vector<uint64_t> tweens;   // still to end (Wait::Tweens)
  bool tweensCompleted = true;    // every tween waited for so far ran to its end
  bool running = false;
  bool stopped = false;
  bool finished = false;
  GameLoop* loop = nullptr;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(GameLoop& loop) : m_loop(loop) {}
  ~RoutineScheduler();

  // Runs the routine up to its first wait; returns its id (0 when it already finished).
  uint64_t Start(Routine routine);
  void Stop(uint64_t id);
  bool IsRunning(uint64_t id) const;
  int Count() const { return static_cast<int>(m_tasks.size()); }

  // The frame's routine phase: resumes every routine whose wait is over.
  void ResumeDue();

  // Tween `tweenId`, which task `id` waits for, has ended. When it was the last one the task waits
  // for, it resumes: at once with `now` (inside the caller, in its carry), else at the next routine
  // phase. Stale ids are ignored.
  void TweenEnded(uint64_t id, uint64_t tweenId, bool completed, bool now);

 private:
  void Resume(RoutineTask& task);
  bool Due(const RoutineTask& task, double& carryGame, double& carryReal) const;
  void Finish(uint64_t id);

  GameLoop& m_loop;
  std::map<uint64_t, std::unique_ptr<RoutineTask>> m_tasks;  // by id: start order
};
