#pragma once
// The tweens of one GameLoop: storage, advancing and the all-tween operations behind Tween's
// handle. Game code uses Tween and the Node/widget calls; this header is for the engine.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Weak.h"
#include "engine/scene/Easing.h"
#include "engine/scene/Tween.h"

class GameLoop;
class Node;

struct TweenData {
  uint64_t id = 0;
  Node* target = nullptr;
  std::string targetText;  // used when there is no target node
  double duration = 0.0;   // one loop, seconds
  double delay = 0.0;
  double speed = 1.0;
  Ease ease = DEFAULT_EASE;
  bool realTime = false;
  bool relative = false;
  int loops = 1;  // −1 = for ever
  LoopType loopType = LoopType::Restart;

  bool alive = true;
  bool started = false;
  bool delayDone = false;
  double delayElapsed = 0.0;
  double elapsed = 0.0;  // own time since the start
  int64_t bornFrame = 0;
  double pendingGame = 0.0;  // time owed to a tween born inside a frame (the carry at its birth)
  double pendingReal = 0.0;

  // The value side, set by the factory: read start values; set the value at a progress (eased,
  // and the plain 0 … 1 progress for punch and shake); set the exact final value.
  std::function<void(TweenData&)> begin;
  std::function<void(float eased, float linear)> apply;
  std::function<void(bool atEnd)> exact;

  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  // Tween::SetLink: the tween dies (without completion) when this expires.
  std::weak_ptr<const void> link;
  bool linked = false;
  // Routines awaiting the end of this tween (their task ids).
  std::vector<uint64_t> waiters;

  bool LinkGone() const { return linked && link.expired(); }
};

class TweenManager {
 public:
  explicit TweenManager(GameLoop& loop);
  ~TweenManager();

  TweenData* Create(Node* target, double duration);
  // The live tween of that id; nullptr when it ended, or its link is gone.
  TweenData* Find(uint64_t id) const;

  // The frame's tween phase.
  void Advance(double gameDt, double realDt);

  void Kill(TweenData& t, bool complete);
  void Complete(TweenData& t, bool withCallbacks);
  int CompleteAll(bool withCallbacks);
  int KillAll(bool complete);
  int KillTarget(const Node* target, bool complete);
  int CompleteTarget(const Node* target, bool withCallbacks);
  std::vector<uint64_t> ActiveIds() const;
  int Count() const;
  void SetTarget(TweenData& t, Node* target);
  void SetLink(TweenData& t, const Lifetime& owner);

  // How a tween that is no longer active ended: true when it ran (or was jumped) to its end; false
  // when it was killed, or when it ended too long ago to be remembered (the last ENDINGS_KEPT ids).
  bool EndedComplete(uint64_t id) const;
  // A routine task waits for the tween's end (Routine.h: co_await a tween).
  void AddWaiter(TweenData& t, uint64_t taskId) { t.waiters.push_back(taskId); }

  // While a capture is pushed, every created tween's id is appended to it (an animator's state
  // collects the tweens it started this way).
  void PushCapture(std::vector<uint64_t>* sink) { m_captures.push_back(sink); }
  void PopCapture() { m_captures.pop_back(); }

 private:
  static constexpr size_t ENDINGS_KEPT = 4096;
  struct Ending {
    uint64_t id = 0;
    bool completed = false;
  };

  void Step(TweenData& t, double dt);
  // No longer active: leaves the index and the target's count; its remaining waiters resume at the
  // next routine phase.
  void Retire(TweenData& t, bool completed = false);
  // Retires the tweens whose link is gone (they are invisible to Find already).
  void Sweep();
  // Hands the end of tween `id` to the routines that wait for it; `now`: resume them at once (after
  // the tween's own callbacks, in the carry of its end), else at the next routine phase.
  void Wake(uint64_t id, std::vector<uint64_t> waiters, bool completed, bool now);
  void Compact();
  // Runs `fn` on every active tween of `target`; returns how many.
  int ForEachOfTarget(const Node* target, const std::function<void(TweenData&)>& fn);
  void WithCarry(const TweenData& t, double ownLeftover, const std::function<void()>& fn);

  GameLoop& m_loop;
  std::vector<std::unique_ptr<TweenData>> m_tweens;
  std::unordered_map<uint64_t, TweenData*> m_byId;
  std::vector<std::vector<uint64_t>*> m_captures;
  int m_iterating = 0;
  int m_linked = 0;  // live tweens with a link, so Sweep costs nothing without any
  std::array<Ending, ENDINGS_KEPT> m_endings{};
};
