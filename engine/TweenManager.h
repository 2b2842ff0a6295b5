#pragma once
// The tweens of one GameLoop: storage, advancing and the all-tween operations behind Tween's
// handle. Game code uses Tween and the Node/widget calls; this header is for the engine.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Easing.h"
#include "engine/Tween.h"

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
};

class TweenManager {
 public:
  explicit TweenManager(GameLoop& loop);
  ~TweenManager();

  TweenData* Create(Node* target, double duration);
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
  int Count() const { return static_cast<int>(m_byId.size()); }
  void SetTarget(TweenData& t, Node* target);

  // While a capture is pushed, every created tween's id is appended to it (an animator's state
  // collects the tweens it started this way).
  void PushCapture(std::vector<uint64_t>* sink) { m_captures.push_back(sink); }
  void PopCapture() { m_captures.pop_back(); }

 private:
  void Step(TweenData& t, double dt);
  void Retire(TweenData& t);  // no longer active: leaves the index and the target's count
  void Compact();
  // Runs `fn` on every active tween of `target`; returns how many.
  int ForEachOfTarget(const Node* target, const std::function<void(TweenData&)>& fn);
  void WithCarry(const TweenData& t, double ownLeftover, const std::function<void()>& fn);

  GameLoop& m_loop;
  std::vector<std::unique_ptr<TweenData>> m_tweens;
  std::unordered_map<uint64_t, TweenData*> m_byId;
  std::vector<std::vector<uint64_t>*> m_captures;
  int m_iterating = 0;
};
