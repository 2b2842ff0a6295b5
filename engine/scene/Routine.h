#pragma once
// Timed routines: C++20 coroutines that the game loop resumes. A routine is a function returning
// `Routine` that uses co_await on the waits below (game seconds, real seconds, next frame, until a
// predicate), on tweens (engine/scene/Tween.h: `co_await tween`, `WaitTweens`) or on another routine,
// which then runs as a nested step of the caller.
//
//   Routine Blink(Node* dot) {
//     for (int i = 0; i < 3; ++i) { dot->SetActive(!dot->ActiveSelf()); co_await WaitSeconds(0.5f); }
//   }
//   m_blink = StartRoutine(Blink(m_dot));   // inside a Component; stops when it is disabled or destroyed
//
// Starting runs the routine at once up to its first wait (so a routine that never waits finishes
// inside the start call). Waits are exact: a wait that ends partway through a frame hands the
// unused time to whatever follows, so consecutive waits of 1 s fire at 1 s, 2 s, 3 s on the clock
// however the frames fall. A routine is owned by a RoutineOwner (every Component has one; services
// hold one) and is destroyed when it finishes, is stopped, or its owner goes. Write routines as
// member functions or free functions taking their inputs by value: a lambda coroutine's captures
// die with the lambda object, not with the coroutine.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // co_await on a routine runs it inside the awaiting routine and resumes the caller when it ends.
  bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
  void await_suspend(Handle caller) noexcept;
  void await_resume() const noexcept {}

  // Hands the coroutine to the scheduler (used by RoutineOwner / the loop).
  Handle Release() {
    Handle h = m_handle;
    m_handle = {};
    return h;
  }

  // Control passes between a routine and the one it awaits through the scheduler (a trampoline),
  // so thousands of nested steps in a row never deepen the stack, whatever the optimisation level.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;           // the scheduling record of the outermost routine
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if nested
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // A throwing routine is logged and ends, with every routine it was nested in.
    void unhandled_exception();
  };

 private:
  explicit Routine(Handle h) : m_handle(h) {}
  Handle m_handle;
};

// --- waits -----------------------------------------------------------------------------------

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes once `seconds` of game time (scaled by the time scale) have passed; 0 or less waits one frame.
struct WaitSeconds {
  explicit WaitSeconds(float seconds) : m_seconds(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
  float m_seconds;
};

// As WaitSeconds, on real time: unaffected by the time scale (countdowns).
struct WaitRealSeconds {
  explicit WaitRealSeconds(float seconds) : m_seconds(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
  float m_seconds;
};

// Resumes at the first check at which `predicate` is true: at once if it already is, else once per
// frame after the components' updates.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> predicate) : m_predicate(std::move(predicate)) {}
  bool await_ready() const { return m_predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
  std::function<bool()> m_predicate;
};

// Waits `seconds` of game time, then calls `then`: the way to do something later. Start it on the
// owner the wait belongs to, `StartRoutine(After(CLOSE_DELAY, [this] { Close(); }))`, so that it is
// cancelled with its owner, can be stopped through its handle and awaited like any routine; unlike a
// tween used as a timer, finishing every tween at once (undo, a hint) does not fire it early.
Routine After(float seconds, std::function<void()> then);

// --- ownership -------------------------------------------------------------------------------

// Names one started routine. Stale handles are harmless: IsRunning() is false and Stop() does nothing.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : m_id(id) {}
  bool IsRunning() const;
  void Stop();  // safe from inside the routine itself (it ends at its next wait)
  uint64_t Id() const { return m_id; }
  explicit operator bool() const { return m_id != 0; }

 private:
  uint64_t m_id = 0;
};

// The routines of one owner (a component, a service). Destroying the owner stops them all.
class RoutineOwner {
 public:
  RoutineOwner() = default;
  RoutineOwner(const RoutineOwner&) = delete;
  RoutineOwner& operator=(const RoutineOwner&) = delete;
  ~RoutineOwner() { StopAll(); }

  // Starts on the current game loop and runs the routine up to its first wait.
  RoutineHandle Start(Routine routine);
  void Stop(RoutineHandle handle) { handle.Stop(); }
  void StopAll();
  int RunningCount() const;

 private:
  std::vector<uint64_t> m_ids;
};
