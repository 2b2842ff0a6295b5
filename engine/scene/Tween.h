#pragma once
// Timed animation of one value: a handle to a tween that the current GameLoop advances.
//
// Tweens of a screen object are created by its Node (node->TweenScale(1.1f, 0.175f)) or its widgets
// (image->TweenAlpha(0, 0.15f)), target that node and are killed, without completion, when it is
// destroyed. Settings chain: node->TweenAnchoredPosition(p, 0.3f).SetEase(Ease::InOutBack).SetDelay(0.1f)
// .OnComplete([this] { ... }). A Tween is a cheap, copyable handle; every call on a tween that has
// finished or was killed does nothing, so keeping one is always safe.
//
// Time: a tween advances on game time (scaled by the loop's time scale) unless SetRealTime(), at its
// own speed factor (SetSpeed, changeable while it runs). The start value is read when the delay has
// passed (so a tween created while another runs starts from where that one left the value). When a
// tween ends partway through a frame, the unused part of the frame is handed to what its callbacks
// start, so chained steps start exactly on time.
//
// Callbacks run on the loop; a callback may create, kill or complete tweens, its own included.
//
// A routine (engine/scene/Routine.h) can wait for tweens to end, so a chain of steps reads top to bottom:
//
//   if (!co_await cup->TweenAnchoredPosition(over, 0.28f).SetEase(Ease::OutQuad)) co_return;
//   co_await WaitTweens{leaving, arriving};  // every one of them
//
// The result is true when every tween ran (or was jumped) to its end, false when one was killed,
// died with its target or its link (SetLink), or had ended too long ago to tell. A routine whose
// tween completes resumes at once, right after the tween's OnComplete and at the moment the tween
// ended, so the next step starts exactly on time (and Tween::CompleteAll runs the chain to its end);
// one whose tween was killed resumes at the next routine phase, never inside the Kill() call.

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/base/Weak.h"
#include "engine/scene/Easing.h"
#include "engine/scene/Routine.h"

class Node;

enum class LoopType {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every second loop runs backwards
};

class Tween {
 public:
  Tween() = default;
  explicit Tween(uint64_t id) : m_id(id) {}

  // --- settings (chainable) ---
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);       // before the start, in the tween's own time (speed applies)
  Tween& SetSpeed(float factor);        // 1 = normal, 4 = four times faster; 0 holds the tween
  Tween& SetRealTime(bool real = true);  // advance on real time, unaffected by the time scale
  Tween& SetRelative(bool relative = true);  // the end value is an offset from the start value
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // −1 = for ever; 1 = once (default)
  Tween& SetTarget(Node* target);       // dies with that node; its name becomes the target text
  Tween& SetTargetText(std::string text);  // for tweens without a node ("null" when unset)
  // Ties the tween to an owner besides its target: it dies, without completion or callbacks, once
  // the owner's lifetime ends (a component's when its node is destroyed; engine/base/Weak.h). For
  // tweens whose callbacks reach an object that may go before the target does.
  Tween& SetLink(const Lifetime& owner);
  template <class T>
    requires HasLifetime<T>
  Tween& SetLink(const T* owner) {
    return SetLink(owner->GetLifetime());
  }

  Tween& OnStart(std::function<void()> fn);     // when the delay has passed, before the first step
  Tween& OnUpdate(std::function<void()> fn);    // after every step that changed the value
  Tween& OnComplete(std::function<void()> fn);  // once, after the last loop (or by Complete())

  // --- control ---
  // Stops the tween where it is; with `complete` it first jumps to the end and runs OnComplete.
  void Kill(bool complete = false);
  // Jumps to the end value; with `withCallbacks`, OnStart (if not yet run) and OnComplete run.
  void Complete(bool withCallbacks = true);

  // --- state ---
  bool IsActive() const;   // not finished, not killed
  bool IsStarted() const;  // the delay has passed
  float Duration() const;  // one loop, seconds
  float Delay() const;
  float Elapsed() const;   // seconds of the tween's own time since the start, loops included
  float Speed() const;
  bool IsRealTime() const;
  Node* Target() const;
  // The target's name, the text set by SetTargetText, or "null" for a tween with neither.
  std::string TargetText() const;
  uint64_t Id() const { return m_id; }
  explicit operator bool() const { return IsActive(); }

  // --- tweens without a node ---
  // A plain timer: nothing moves; OnComplete after `seconds`. Its target text is "null".
  static Tween Timer(float seconds);
  // Drives a value through a setter: from `from` to `to` (SetRelative: to from + to).
  static Tween Float(float from, float to, float seconds, std::function<void(float)> setter);
  // As above, reading the start value through `getter` when the tween starts.
  static Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to, float seconds);
  static Tween Vector(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                      float seconds);
  static Tween Colour(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float seconds);

  // --- all tweens of the current loop ---
  // Completes every tween, repeating while completions start new ones, until none is left.
  // Returns how many were completed. With `withCallbacks` false no callback runs.
  static int CompleteAll(bool withCallbacks);
  // Kills every tween (optionally completing each first). Returns how many.
  static int KillAll(bool complete = false);
  static int KillTarget(const Node* target, bool complete = false);
  static int CompleteTarget(const Node* target, bool withCallbacks = true);
  // Every active tween (started or still in its delay), oldest first.
  static std::vector<Tween> Playing();
  static int Count();

 private:
  uint64_t m_id = 0;
};

struct RoutineTask;

// co_await WaitTweens{a, b, c}: resumes when every one of the tweens has ended (see above).
class WaitTweens {
 public:
  // (Tweens are taken one by one rather than as a braced list, whose hidden array some compilers
  // cannot keep in a coroutine frame.)
  template <class... More>
    requires(std::same_as<More, Tween> && ...)
  WaitTweens(Tween first, More... more) : WaitTweens(std::vector<Tween>{first, more...}) {}
  explicit WaitTweens(const std::vector<Tween>& tweens);
  bool await_ready();
  void await_suspend(Routine::Handle h);
  bool await_resume() const;

 private:
  std::vector<uint64_t> m_ids;
  RoutineTask* m_task = nullptr;
  bool m_readyResult = true;
};

// co_await on one tween.
inline WaitTweens operator co_await(Tween tween) { return WaitTweens{tween}; }
