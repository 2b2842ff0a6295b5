/*
 * Animates values over time: factories build a TweenData whose begin, apply and exact closures
 * share one state, and TweenManager steps the records each frame. A Tween handle holds an id that
 * is looked up on each call, so calls on an ended tween do nothing. Step spends the delay, reads
 * the start value, applies progress and finally retires the record; Complete does the same in one
 * jump. Leftover frame time passes to callbacks and awaiting routines through carry scopes, so
 * chains do not drift. Retired records stay in m_tweens until no pass is running, and then Compact
 * frees them.
 */
#include "engine/scene/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <spdlog/spdlog.h>

#include "engine/base/Random.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/TweenManager.h"
#include "engine/scene/TweenMath.h"

namespace {
// Tolerance for "the time is up": frame sums of 1/60 never land exactly on a round number.
constexpr double TIME_EPSILON = 1e-7;
// A frame that keeps creating tweens that finish at once is a bug; this stops it from hanging.
constexpr int MAX_BORN_PER_FRAME = 200000;
// Bounds CompleteAll when completion callbacks keep starting new tweens.
constexpr int MAX_COMPLETE_ROUNDS = 1000;

// Shared by all managers and never reset, so a handle kept after its loop has gone cannot match a
// tween of the next loop.
uint64_t g_nextTweenId = 1;

// Null when no game loop is current; the factories then return an empty handle, and the setters
// chained on it do nothing.
TweenManager* Manager() {
  GameLoop* loop = GameLoop::CurrentOrNull();
  return loop ? &loop->Tweens() : nullptr;
}

// The ends are returned as they are because the formula can miss them in float: from 1e8 to 1 at t
// = 1, b - a rounds to -1e8 and the sum gives 0 instead of 1. Other t are not clamped, so an ease
// that leaves 0..1 overshoots the range.
float LerpValue(float a, float b, float t) { return t == 1.f ? b : (t == 0.f ? a : a + (b - a) * t); }
Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return {LerpValue(a.x, b.x, t), LerpValue(a.y, b.y, t)}; }
Color LerpValue(const Color& a, const Color& b, float t) {
  return {LerpValue(a.r, b.r, t), LerpValue(a.g, b.g, t), LerpValue(a.b, b.b, t), LerpValue(a.a, b.a, t)};
}
float AddValue(float a, float b) { return a + b; }
Vector2 AddValue(Vector2 a, Vector2 b) { return a + b; }
Color AddValue(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

template <class T>
Tween MakeValueTween(Node* target, std::function<T()> get, std::function<void(T)> set, T to, float seconds) {
  TweenManager* m = Manager();
  if (!m) return {};
  TweenData* t = m->Create(target, seconds);
  struct State {
    T from{}, end{}, to{};
  };
  // Shared because the three closures are separate std::function objects that must see the same
  // start and end.
  auto st = std::make_shared<State>();
  st->to = to;
  // The start value is read when the delay is over, not when the tween is created, so changes made
  // in between are respected. With a start of 10 and a target of 5, the end is 15 if relative and
  // 5 if not.
  t->begin = [st, get](TweenData& d) {
    st->from = get();
    st->end = d.relative ? AddValue(st->from, st->to) : st->to;
  };
  t->apply = [st, set](float e, float) { set(LerpValue(st->from, st->end, e)); };
  t->exact = [st, set](bool atEnd) { set(atEnd ? st->end : st->from); };
  return Tween(t->id);
}

// Punch and shake: offsets from the start value by plain progress; the end is the start value.
template <class T>
Tween MakeOffsetTween(Node* target, std::function<T()> get, std::function<void(T)> set, float seconds,
                      std::function<std::function<T(float)>()> makeOffset) {
  TweenManager* m = Manager();
  if (!m) return {};
  TweenData* t = m->Create(target, seconds);
  struct State {
    T from{};
    std::function<T(float)> offset;
  };
  auto st = std::make_shared<State>();
  // The offset function is made once, when the tween starts, so a shake draws its random points
  // then and repeats the same ones in each loop.
  t->begin = [st, get, makeOffset](TweenData&) {
    st->from = get();
    st->offset = makeOffset();
  };
  // Uses plain progress u and ignores the eased value, so SetEase does not change a punch or a
  // shake.
  t->apply = [st, set](float, float u) { set(AddValue(st->from, st->offset(u))); };
  t->exact = [st, set](bool) { set(st->from); };
  return Tween(t->id);
}

TweenData* Data(uint64_t id) {
  TweenManager* m = Manager();
  return m ? m->Find(id) : nullptr;
}
}  // namespace

// --- TweenManager -----------------------------------------------------------------------------

TweenManager::TweenManager(GameLoop& loop) : m_loop(loop) {}

TweenManager::~TweenManager() {
  // Nodes may outlive the manager, so their counts of live tweens are brought back down.
  for (auto& t : m_tweens) {
    if (t->alive && t->target) t->target->m_tweenCount--;
  }
}

// Registers a tween that first moves in the next Advance. Negative durations become 0, and such a
// tween ends on its first step once its delay is over.
TweenData* TweenManager::Create(Node* target, double duration) {
  auto owned = std::make_unique<TweenData>();
  TweenData* t = owned.get();
  t->id = g_nextTweenId++;
  t->duration = duration > 0.0 ? duration : 0.0;
  t->bornFrame = m_loop.FrameCount();
  // A tween born inside a frame is owed just the part of it that its creator had left. If a tween
  // ends 0.01 s before the frame's end and its callback starts another, that one first steps by
  // 0.01 s. Both clocks are kept because SetRealTime may be called only after this.
  if (m_loop.InFrame()) {
    t->pendingGame = m_loop.CarryGame();
    t->pendingReal = m_loop.CarryReal();
  }
  if (target) {
    t->target = target;
    target->m_tweenCount++;
  }
  m_byId[t->id] = t;
  m_tweens.push_back(std::move(owned));
  for (auto* sink : m_captures) sink->push_back(t->id);
  return t;
}

// A tween whose link is gone counts as ended at once, even though its record stays until a later
// pass retires it.
TweenData* TweenManager::Find(uint64_t id) const {
  auto it = m_byId.find(id);
  if (it == m_byId.end() || it->second->LinkGone()) return nullptr;
  return it->second;
}

int TweenManager::Count() const {
  // Without linked tweens no link can be gone, so the map's size is the answer.
  if (m_linked == 0) return static_cast<int>(m_byId.size());
  int n = 0;
  for (const auto& [id, t] : m_byId) n += !t->LinkGone();
  return n;
}

// Endings are kept in a fixed number of slots, chosen by id modulo ENDINGS_KEPT. A later ending in
// the same slot overwrites this one, after which the answer is false even if the tween did
// complete.
bool TweenManager::EndedComplete(uint64_t id) const {
  const Ending& e = m_endings[id % ENDINGS_KEPT];
  return e.id == id && e.completed;
}

void TweenManager::Sweep() {
  if (m_linked == 0) return;
  ++m_iterating;
  for (size_t i = 0; i < m_tweens.size(); ++i)
    if (m_tweens[i]->alive && m_tweens[i]->LinkGone()) Retire(*m_tweens[i]);
  --m_iterating;
}

void TweenManager::Wake(uint64_t id, std::vector<uint64_t> waiters, bool completed, bool now) {
  if (waiters.empty()) return;
  GameLoop::CallbackScope scope(&m_loop);
  for (uint64_t task : waiters) m_loop.Routines().TweenEnded(task, id, completed, now);
}

void TweenManager::SetTarget(TweenData& t, Node* target) {
  if (!t.alive || t.target == target) return;
  // m_tweenCount must equal the live tweens aimed at a node: ForEachOfTarget skips the search when
  // it is 0, so a count too low would leave tweens running.
  if (t.target) t.target->m_tweenCount--;
  t.target = target;
  if (target) target->m_tweenCount++;
}

void TweenManager::SetLink(TweenData& t, const Lifetime& owner) {
  if (!t.alive) return;
  // Counted once per tween, since Retire takes off one however often the link was changed.
  if (!t.linked) ++m_linked;
  t.linked = true;
  t.link = owner.Watch();  // an owner already gone: the tween is gone too
}

// Ends a tween exactly once; a second call returns at the alive check, which keeps the node and
// link counts right. The record itself stays allocated, so callers up the stack can still test
// t.alive during a pass.
void TweenManager::Retire(TweenData& t, bool completed) {
  if (!t.alive) return;
  t.alive = false;
  m_byId.erase(t.id);
  if (t.linked) --m_linked;
  if (t.target) {
    t.target->m_tweenCount--;
    t.target = nullptr;
  }
  m_endings[t.id % ENDINGS_KEPT] = {t.id, completed};
  // What its callbacks may capture dies with the tween, not with the manager's next compaction.
  t.link.reset();
  // Waiters still attached are made ready for the next routine phase, not resumed here. Step and
  // Complete take them out first when they want to wake them themselves.
  Wake(t.id, std::move(t.waiters), completed, false);
  t.waiters.clear();
}

void TweenManager::WithCarry(const TweenData& t, double ownLeftover, const std::function<void()>& fn) {
  const double raw = t.speed > 0.0 ? ownLeftover / t.speed : 0.0;
  const double scale = m_loop.TimeScale();
  double game, real;
  if (t.realTime) {
    real = raw;
    game = raw * scale;
  } else {
    game = raw;
    real = scale > 0.0 ? raw / scale : 0.0;
  }
  GameLoop::CarryScope carry(m_loop, game < 0 ? 0 : game, real < 0 ? 0 : real);
  fn();
}

// Advances one tween by dt on its clock. User callbacks may kill the tween or end its link, so
// both are checked again before the record is used further. Advance keeps m_iterating raised
// meanwhile, so the reference stays valid even after a kill.
void TweenManager::Step(TweenData& t, double dt) {
  if (!t.alive) return;
  if (t.LinkGone()) return Retire(t);
  double local = dt * t.speed;
  if (!t.delayDone) {
    t.delayElapsed += local;
    if (t.delayElapsed < t.delay - TIME_EPSILON) return;
    // Time beyond the delay goes into the animation: with a delay of 0.5 and 0.51 elapsed, the
    // first step moves by 0.01. The max covers a delay accepted slightly early within the
    // tolerance.
    local = std::max(0.0, t.delayElapsed - t.delay);
    t.delayElapsed = t.delay;
    t.delayDone = true;
  }
  if (!t.started) {
    t.started = true;
    if (t.begin) t.begin(t);
    if (t.onStart) {
      auto fn = t.onStart;  // the callback may replace the tween's callbacks
      WithCarry(t, local, fn);
      if (!t.alive) return;
      if (t.LinkGone()) return Retire(t);
    }
  }
  t.elapsed += local;
  int loops = t.loops;
  // A tween of no length cannot repeat forever, so it plays once. This also means that duration is
  // above 0 wherever it is used as a divisor below.
  if (loops == 0 || (loops < 0 && t.duration <= 0.0)) loops = 1;
  if (loops > 0 && t.elapsed >= t.duration * loops - TIME_EPSILON) {
    // With duration 1 and two loops, an elapsed time of 2.03 leaves 0.03 for whatever follows.
    const double leftover = std::max(0.0, t.elapsed - t.duration * loops);
    // A yoyo with an even number of loops finishes back at its start value, any other tween at its
    // end value.
    const bool atEnd = !(t.loopType == LoopType::Yoyo && loops % 2 == 0);
    if (t.exact) t.exact(atEnd);
    if (t.onUpdate) t.onUpdate();
    if (!t.alive) return;
    if (t.LinkGone()) return Retire(t);
    auto complete = t.onComplete;
    // Taken out before Retire, which would otherwise put these routines off to the next routine
    // phase. They are woken below inside the carry, after onComplete, and so go on within this
    // frame with the leftover time.
    auto waiters = std::move(t.waiters);
    t.waiters.clear();
    const uint64_t id = t.id;
    Retire(t, true);
    if (complete || !waiters.empty()) WithCarry(t, leftover, [&] {
      if (complete) complete();
      Wake(id, std::move(waiters), true, true);
    });
    return;
  }
  // With duration 0.5 and 0.7 elapsed, loopIndex is 1 and u is 0.4; a yoyo runs odd loops
  // backwards and uses 0.6.
  const double loopIndex = std::floor(t.elapsed / t.duration);
  float u = static_cast<float>((t.elapsed - loopIndex * t.duration) / t.duration);
  if (t.loopType == LoopType::Yoyo && static_cast<int64_t>(loopIndex) % 2 == 1) u = 1.f - u;
  if (t.apply) t.apply(Evaluate(t.ease, u), u);
  if (t.onUpdate) t.onUpdate();
}

void TweenManager::Advance(double gameDt, double realDt) {
  Sweep();
  ++m_iterating;
  const int64_t frame = m_loop.FrameCount();
  int born = 0;
  // Indexing is needed because callbacks may append tweens, which this same pass then reaches. The
  // vector may reallocate, but t stays valid since each record has its own allocation.
  for (size_t i = 0; i < m_tweens.size(); ++i) {
    TweenData& t = *m_tweens[i];
    if (!t.alive) continue;
    double dt;
    if (t.bornFrame == frame) {
      // Caps the tweens first stepped in the frame they were born in, so a callback that keeps
      // starting tweens of no length cannot hold the loop here.
      if (++born > MAX_BORN_PER_FRAME) {
        spdlog::error("Tween: more than {} tweens started and ended within one frame; the rest wait", born - 1);
        break;
      }
      dt = t.realTime ? t.pendingReal : t.pendingGame;
      t.bornFrame = frame - 1;  // from now on an ordinary tween
    } else {
      dt = t.realTime ? realDt : gameDt;
    }
    Step(t, dt);
  }
  --m_iterating;
  Compact();
}

// Jumps to the final state: a delay is skipped, but begin still runs if the tween had not started,
// because exact needs the start and end values it captures.
void TweenManager::Complete(TweenData& t, bool withCallbacks) {
  if (!t.alive) return;
  if (t.LinkGone()) return Retire(t);
  if (!t.started) {
    t.started = true;
    t.delayDone = true;
    if (t.begin) t.begin(t);
    if (withCallbacks && t.onStart) {
      auto fn = t.onStart;
      GameLoop::CarryScope carry(m_loop, 0.0, 0.0);
      fn();
      if (!t.alive) return;
      if (t.LinkGone()) return Retire(t);
    }
  }
  // An endless tween has no last loop, so it is completed as if it had one and stops at its end
  // value.
  int loops = t.loops < 1 ? 1 : t.loops;
  t.elapsed = t.duration * loops;
  if (t.exact) t.exact(!(t.loopType == LoopType::Yoyo && loops % 2 == 0));
  auto complete = t.onComplete;
  auto waiters = std::move(t.waiters);
  t.waiters.clear();
  const uint64_t id = t.id;
  // Retired before the callbacks run, so a callback that completes or kills the same tween finds
  // nothing. What follows uses locals only, since a callback may cause a compaction that frees t.
  Retire(t, true);
  // Without callbacks no routine may run inside this call either; the waiters resume at the next
  // routine phase and still see a completion.
  if (!withCallbacks) return Wake(id, std::move(waiters), true, false);
  // A forced completion has no unused frame time, so the carry is set to zero for tweens and waits
  // that the callbacks start.
  GameLoop::CarryScope carry(m_loop, 0.0, 0.0);
  if (complete) complete();
  Wake(id, std::move(waiters), true, true);
}

void TweenManager::Kill(TweenData& t, bool complete) {
  if (complete) {
    Complete(t, true);
  } else {
    Retire(t);
  }
}

int TweenManager::CompleteAll(bool withCallbacks) {
  Sweep();
  ++m_iterating;
  int count = 0;
  for (int round = 0; round < MAX_COMPLETE_ROUNDS; ++round) {
    // Each round takes the tweens alive now, and callbacks may start more for the next round. If
    // two tweens are chained through OnComplete, the first ends in round one and the second in
    // round two, giving a count of 2.
    const auto ids = ActiveIds();
    if (ids.empty()) break;
    for (uint64_t id : ids) {
      // Looked up again because an earlier completion in this round may have ended it.
      if (TweenData* t = Find(id)) {
        Complete(*t, withCallbacks);
        ++count;
      }
    }
    if (round == MAX_COMPLETE_ROUNDS - 1 && Count() > 0)
      spdlog::error("Tween: completions keep starting tweens; gave up after {} rounds", MAX_COMPLETE_ROUNDS);
  }
  --m_iterating;
  Compact();
  return count;
}

int TweenManager::KillAll(bool complete) {
  if (complete) return CompleteAll(true);
  Sweep();
  int count = 0;
  // One pass is enough, as retiring calls no tween callbacks and wakes waiters only later; they
  // learn that the tween did not complete.
  for (uint64_t id : ActiveIds()) {
    if (TweenData* t = Find(id)) {
      Retire(*t);
      ++count;
    }
  }
  Compact();
  return count;
}

// Calls fn for the target's tweens that are live at the start and returns how many it handled.
// Tweens that fn causes to start are not visited, and those let go for a lost link are not
// counted.
int TweenManager::ForEachOfTarget(const Node* target, const std::function<void(TweenData&)>& fn) {
  if (!target || target->m_tweenCount == 0) return 0;
  ++m_iterating;
  // Tweens of the target whose link is gone are let go first: they must not outlive the target.
  if (m_linked > 0)
    for (size_t i = 0; i < m_tweens.size(); ++i)
      if (m_tweens[i]->alive && m_tweens[i]->target == target && m_tweens[i]->LinkGone()) Retire(*m_tweens[i]);
  int count = 0;
  for (uint64_t id : ActiveIds()) {
    TweenData* t = Find(id);
    if (t && t->target == target) {
      fn(*t);
      ++count;
    }
  }
  --m_iterating;
  Compact();
  return count;
}

int TweenManager::KillTarget(const Node* target, bool complete) {
  return ForEachOfTarget(target, [&](TweenData& t) { Kill(t, complete); });
}

int TweenManager::CompleteTarget(const Node* target, bool withCallbacks) {
  return ForEachOfTarget(target, [&](TweenData& t) { Complete(t, withCallbacks); });
}


// Ids in creation order, since new records go to the back and Compact keeps the order.
std::vector<uint64_t> TweenManager::ActiveIds() const {
  std::vector<uint64_t> ids;
  ids.reserve(m_byId.size());
  for (const auto& t : m_tweens)
    if (t->alive && !t->LinkGone()) ids.push_back(t->id);
  return ids;
}

void TweenManager::Compact() {
  // m_iterating is a counter because passes nest: a callback inside Advance may call KillTarget,
  // whose Compact must not free records that Advance is still using.
  if (m_iterating > 0) return;
  std::erase_if(m_tweens, [](const std::unique_ptr<TweenData>& t) { return !t->alive; });
}

// --- Tween handle -----------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (auto* t = Data(m_id)) t->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  // Fixed once the tween has started, because the delay has been spent by then; negative values
  // count as 0.
  if (auto* t = Data(m_id); t && !t->started) t->delay = seconds > 0.f ? seconds : 0.0;
  return *this;
}
Tween& Tween::SetSpeed(float factor) {
  // Factor 0 holds the tween where it is, as its own time stops; it stays alive and can be sped up
  // again.
  if (auto* t = Data(m_id)) t->speed = factor > 0.f ? factor : 0.0;
  return *this;
}
Tween& Tween::SetRealTime(bool real) {
  if (auto* t = Data(m_id)) t->realTime = real;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  // No effect after the start, where begin has already worked out the end value.
  if (auto* t = Data(m_id); t && !t->started) t->relative = relative;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* t = Data(m_id)) {
    // Any negative number means endless and is stored as -1; 0 is treated as a single play.
    t->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    t->loopType = type;
  }
  return *this;
}
Tween& Tween::SetTarget(Node* target) {
  // Changes the node under which the tween is found and counted. The setter captured at creation
  // still writes to the object it was made for.
  if (auto* t = Data(m_id)) Manager()->SetTarget(*t, target);
  return *this;
}
Tween& Tween::SetLink(const Lifetime& owner) {
  if (auto* t = Data(m_id)) Manager()->SetLink(*t, owner);
  return *this;
}
Tween& Tween::SetTargetText(std::string text) {
  if (auto* t = Data(m_id)) t->targetText = std::move(text);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto* t = Data(m_id)) t->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto* t = Data(m_id)) t->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* t = Data(m_id)) t->onComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (auto* t = Data(m_id)) Manager()->Kill(*t, complete);
}
void Tween::Complete(bool withCallbacks) {
  if (auto* t = Data(m_id)) Manager()->Complete(*t, withCallbacks);
}

bool Tween::IsActive() const { return Data(m_id) != nullptr; }
bool Tween::IsStarted() const {
  auto* t = Data(m_id);
  return t && t->started;
}
float Tween::Duration() const {
  auto* t = Data(m_id);
  return t ? static_cast<float>(t->duration) : 0.f;
}
float Tween::Delay() const {
  auto* t = Data(m_id);
  return t ? static_cast<float>(t->delay) : 0.f;
}
float Tween::Elapsed() const {
  auto* t = Data(m_id);
  return t ? static_cast<float>(t->elapsed) : 0.f;
}
float Tween::Speed() const {
  auto* t = Data(m_id);
  return t ? static_cast<float>(t->speed) : 0.f;
}
bool Tween::IsRealTime() const {
  auto* t = Data(m_id);
  return t && t->realTime;
}
Node* Tween::Target() const {
  auto* t = Data(m_id);
  return t ? t->target : nullptr;
}
// A label for display: the target's name if there is one, else the text given by SetTargetText.
// The word "null" stands for an ended tween as well as for one with neither.
std::string Tween::TargetText() const {
  auto* t = Data(m_id);
  if (!t) return "null";
  if (t->target) return t->target->Name();
  return t->targetText.empty() ? "null" : t->targetText;
}

Tween Tween::Timer(float seconds) {
  TweenManager* m = Manager();
  if (!m) return {};
  // Has no begin, apply or exact closure, which is why Step and Complete test them before calling;
  // only time and callbacks matter here.
  return Tween(m->Create(nullptr, seconds)->id);
}

Tween Tween::Float(float from, float to, float seconds, std::function<void(float)> setter) {
  // The fixed start goes in as a getter, so this shares the common path; the setter is first
  // called on a step, not here.
  return MakeValueTween<float>(nullptr, [from] { return from; }, std::move(setter), to, seconds);
}
Tween Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to, float seconds) {
  return MakeValueTween<float>(nullptr, std::move(getter), std::move(setter), to, seconds);
}
Tween Tween::Vector(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                    float seconds) {
  return MakeValueTween<Vector2>(nullptr, std::move(getter), std::move(setter), to, seconds);
}
Tween Tween::Colour(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float seconds) {
  return MakeValueTween<Color>(nullptr, std::move(getter), std::move(setter), to, seconds);
}

int Tween::CompleteAll(bool withCallbacks) {
  TweenManager* m = Manager();
  return m ? m->CompleteAll(withCallbacks) : 0;
}
int Tween::KillAll(bool complete) {
  TweenManager* m = Manager();
  return m ? m->KillAll(complete) : 0;
}
int Tween::KillTarget(const Node* target, bool complete) {
  TweenManager* m = Manager();
  return m ? m->KillTarget(target, complete) : 0;
}
int Tween::CompleteTarget(const Node* target, bool withCallbacks) {
  TweenManager* m = Manager();
  return m ? m->CompleteTarget(target, withCallbacks) : 0;
}
std::vector<Tween> Tween::Playing() {
  std::vector<Tween> out;
  if (TweenManager* m = Manager())
    for (uint64_t id : m->ActiveIds()) out.emplace_back(id);
  return out;
}
int Tween::Count() {
  TweenManager* m = Manager();
  return m ? m->Count() : 0;
}

// --- Node's tweens ----------------------------------------------------------------------------

Tween Node::TweenPosition(Vector2 to, float seconds) {
  // The closures of the node tweens hold a bare this, so such a tween must be killed before its
  // node is destroyed.
  return MakeValueTween<Vector2>(this, [this] { return Position(); }, [this](Vector2 v) { SetPosition(v); }, to,
                                 seconds);
}
Tween Node::TweenPositionX(float to, float seconds) {
  return MakeValueTween<float>(
      this, [this] { return Position().x; },
      [this](float v) {
        // Reads the position afresh on each step and replaces x alone, so a tween of y can run at
        // the same time without either undoing the other.
        Vector2 p = Position();
        p.x = v;
        SetPosition(p);
      },
      to, seconds);
}
Tween Node::TweenPositionY(float to, float seconds) {
  return MakeValueTween<float>(
      this, [this] { return Position().y; },
      [this](float v) {
        Vector2 p = Position();
        p.y = v;
        SetPosition(p);
      },
      to, seconds);
}
Tween Node::TweenLocalPosition(Vector2 to, float seconds) {
  return MakeValueTween<Vector2>(this, [this] { return LocalPosition(); },
                                 [this](Vector2 v) { SetLocalPosition(v); }, to, seconds);
}
Tween Node::TweenAnchoredPosition(Vector2 to, float seconds) {
  return MakeValueTween<Vector2>(this, [this] { return m_anchoredPosition; },
                                 [this](Vector2 v) { m_anchoredPosition = v; }, to, seconds);
}
Tween Node::TweenAnchoredPositionX(float to, float seconds) {
  return MakeValueTween<float>(this, [this] { return m_anchoredPosition.x; },
                               [this](float v) { m_anchoredPosition.x = v; }, to, seconds);
}
Tween Node::TweenAnchoredPositionY(float to, float seconds) {
  return MakeValueTween<float>(this, [this] { return m_anchoredPosition.y; },
                               [this](float v) { m_anchoredPosition.y = v; }, to, seconds);
}
Tween Node::TweenPivot(Vector2 to, float seconds) {
  return MakeValueTween<Vector2>(this, [this] { return m_pivot; }, [this](Vector2 v) { m_pivot = v; }, to, seconds);
}
Tween Node::TweenPivotX(float to, float seconds) {
  return MakeValueTween<float>(this, [this] { return m_pivot.x; }, [this](float v) { m_pivot.x = v; }, to, seconds);
}
Tween Node::TweenScale(Vector2 to, float seconds) {
  return MakeValueTween<Vector2>(this, [this] { return m_scale; }, [this](Vector2 v) { m_scale = v; }, to, seconds);
}
Tween Node::TweenRotation(float degrees, float seconds) {
  return MakeValueTween<float>(this, [this] { return m_rotation; }, [this](float v) { m_rotation = v; }, degrees,
                               seconds);
}
Tween Node::TweenSizeDelta(Vector2 to, float seconds) {
  return MakeValueTween<Vector2>(this, [this] { return m_sizeDelta; }, [this](Vector2 v) { m_sizeDelta = v; }, to,
                                 seconds);
}
// The timer is given the node as its target so that KillTweens and CompleteTweens reach it too.
Tween Node::TweenDelay(float seconds) { return Tween::Timer(seconds).SetTarget(this); }

Tween Node::PunchAnchoredPosition(Vector2 strength, float seconds, int vibrato, float elasticity) {
  return MakeOffsetTween<Vector2>(
      this, [this] { return m_anchoredPosition; }, [this](Vector2 v) { m_anchoredPosition = v; }, seconds,
      [=]() -> std::function<Vector2(float)> {
        return [=](float u) { return PunchOffset(strength, u, seconds, vibrato, elasticity); };
      });
}
Tween Node::PunchScale(Vector2 strength, float seconds, int vibrato, float elasticity) {
  return MakeOffsetTween<Vector2>(
      this, [this] { return m_scale; }, [this](Vector2 v) { m_scale = v; }, seconds,
      [=]() -> std::function<Vector2(float)> {
        return [=](float u) { return PunchOffset(strength, u, seconds, vibrato, elasticity); };
      });
}
Tween Node::PunchRotation(float degrees, float seconds, int vibrato, float elasticity) {
  return MakeOffsetTween<float>(
      this, [this] { return m_rotation; }, [this](float v) { m_rotation = v; }, seconds,
      [=]() -> std::function<float(float)> {
        return [=](float u) { return PunchOffset(degrees, u, seconds, vibrato, elasticity); };
      });
}

namespace {
// The shakes' own randomness: a shake is only a picture, so it never draws from the game's
// generator, whose sequence decides boards and rewards (a shake more or less must not change them).
Random& ShakeRandom() {
  static Random random(0x5eed5a4e);
  return random;
}

std::function<std::function<Vector2(float)>()> ShakeMaker(Vector2 strength, float seconds, int vibrato,
                                                           float randomness, bool fadeOut) {
  // Two levels: the outer function draws a set of points when the shake starts, and the function
  // it returns reads them by progress. The points are shared so that copying that function does
  // not copy the list.
  return [=]() -> std::function<Vector2(float)> {
    auto points = std::make_shared<std::vector<Vector2>>(
        ShakePoints(strength, seconds, vibrato, randomness, fadeOut, ShakeRandom()));
    return [points](float u) { return ShakeOffset(*points, u); };
  };
}
}  // namespace

Tween Node::ShakeAnchoredPosition(float strength, float seconds, int vibrato, float randomness, bool fadeOut) {
  return ShakeAnchoredPosition(Vector2{strength, strength}, seconds, vibrato, randomness, fadeOut);
}
Tween Node::ShakeAnchoredPosition(Vector2 strength, float seconds, int vibrato, float randomness, bool fadeOut) {
  return MakeOffsetTween<Vector2>(this, [this] { return m_anchoredPosition; },
                                  [this](Vector2 v) { m_anchoredPosition = v; }, seconds,
                                  ShakeMaker(strength, seconds, vibrato, randomness, fadeOut));
}
Tween Node::ShakeScale(float strength, float seconds, int vibrato, float randomness, bool fadeOut) {
  return MakeOffsetTween<Vector2>(this, [this] { return m_scale; }, [this](Vector2 v) { m_scale = v; }, seconds,
                                  ShakeMaker({strength, strength}, seconds, vibrato, randomness, fadeOut));
}
Tween Node::ShakeRotation(float degrees, float seconds, int vibrato, float randomness, bool fadeOut) {
  // Rotation needs one number, so it borrows the two-dimensional shake with all its strength in x
  // and reads only x back.
  auto make = ShakeMaker({degrees, 0.f}, seconds, vibrato, randomness, fadeOut);
  return MakeOffsetTween<float>(this, [this] { return m_rotation; }, [this](float v) { m_rotation = v; }, seconds,
                                [make]() -> std::function<float(float)> {
                                  auto offset = make();
                                  return [offset](float u) { return offset(u).x; };
                                });
}

int Node::KillTweens(bool complete) { return Tween::KillTarget(this, complete); }
int Node::CompleteTweens(bool withCallbacks) { return Tween::CompleteTarget(this, withCallbacks); }

// --- awaiting tweens from a routine -------------------------------------------------------------

WaitTweens::WaitTweens(const std::vector<Tween>& tweens) {
  // Duplicates are dropped because TweenEnded removes one entry per ended tween; a second copy of
  // an id would stay in the task's list and the routine would never resume.
  for (const Tween& t : tweens)
    if (std::find(m_ids.begin(), m_ids.end(), t.Id()) == m_ids.end()) m_ids.push_back(t.Id());
}

// Skips the suspension when none of the tweens is live, which includes an empty list, whose result
// is true. An ended tween counts as completed only while EndedComplete still knows it; a killed
// one makes the result false.
bool WaitTweens::await_ready() {
  TweenManager* m = Manager();
  bool anyLive = false;
  m_readyResult = true;
  for (uint64_t id : m_ids) {
    if (m && m->Find(id)) {
      anyLive = true;
    } else if (!m || !m->EndedComplete(id)) {
      m_readyResult = false;
    }
  }
  return !anyLive;
}

void WaitTweens::await_suspend(Routine::Handle h) {
  RoutineTask& task = *h.promise().task;
  TweenManager& m = task.loop->Tweens();
  m_task = &task;
  task.current = h;
  task.frame = task.loop->FrameCount();
  task.wait = RoutineTask::Wait::Tweens;
  task.tweens.clear();
  // Starts from the result of the tweens already ended, and TweenEnded can only turn it false. If
  // A was killed earlier and B now runs to its end, the await still gives false.
  task.tweensCompleted = m_readyResult;  // the ones that had ended already
  for (uint64_t id : m_ids) {
    // The link is made on both sides: the task lists the tweens it needs, and each tween lists the
    // task to wake.
    if (TweenData* t = m.Find(id)) {
      task.tweens.push_back(id);
      m.AddWaiter(*t, task.id);
    }
  }
}

// m_task is set only if the routine suspended; otherwise await_ready's result stands. The pointer
// is still good here, because the routine runs only while its task record exists.
bool WaitTweens::await_resume() const { return m_task ? m_task->tweensCompleted : m_readyResult; }
