/*
 * Runs the frame and owns what outlives it: the two roots, the start queue, the graveyard of
 * destroyed nodes and the pending scene. Step holds one callback scope around its listeners,
 * hooks, routines and tweens, and frees nodes only after that scope has closed. Elsewhere the
 * scope depth and m_inFrame together decide whether a destroyed node or a requested scene is
 * handled at once or has to wait. The component lists hold raw pointers, which Forget must clear
 * before a component is freed.
 */
#include "engine/scene/GameLoop.h"

#include <algorithm>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "engine/base/MainQueue.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/TweenManager.h"

GameLoop::GameLoop()
    : m_tweens(std::make_unique<TweenManager>(*this)), m_routines(std::make_unique<RoutineScheduler>(*this)) {
  // Read before Install replaces it, because the destructor has to make that loop current again.
  m_previous = Slot().Installed();
  Slot().Install(this);
  for (auto* slot : {&m_sceneRoot, &m_overlayRoot}) {
    *slot = Node::Create(slot == &m_sceneRoot ? "Scene" : "Overlay");
    (*slot)->SetStretch();
    (*slot)->MarkLive(true);
    (*slot)->RefreshActivity();
  }
}

GameLoop::~GameLoop() {
  // The scene ends: every node is destroyed with its hooks, while this loop is still current.
  m_hasPendingScene = false;
  // With the flag down, the scope below flushes the graveyard as soon as it closes.
  m_inFrame = false;
  {
    CallbackScope scope(this);
    m_sceneRoot->DestroyChildren();
    m_overlayRoot->DestroyChildren();
  }
  FlushDestroyed();
  for (auto* root : {m_sceneRoot.get(), m_overlayRoot.get()}) {
    root->MarkDestroying();
    root->RefreshActivity();
    root->RunOnDestroy();
  }
  m_tweens->KillAll(false);
  m_sceneRoot.reset();
  m_overlayRoot.reset();
  // What is left of unfinished routines is destroyed with this loop no longer current, so nothing
  // in them can reach a half-destroyed scheduler.
  Slot().Install(m_previous);
  m_routines.reset();
  m_tweens.reset();
}

ServiceSlot<GameLoop>& GameLoop::Slot() {
  // A loop is current while it lives (the newest one); there is no default to make.
  static ServiceSlot<GameLoop> slot([]() -> std::unique_ptr<GameLoop> {
    spdlog::critical("No game loop exists");
    std::abort();
  });
  return slot;
}

GameLoop::CarryScope::CarryScope(GameLoop& loop, double game, double real)
    : m_loop(loop), m_game(loop.m_carryGame), m_real(loop.m_carryReal) {
  loop.m_carryGame = game;
  loop.m_carryReal = real;
}

GameLoop::CarryScope::~CarryScope() {
  m_loop.m_carryGame = m_game;
  m_loop.m_carryReal = m_real;
}

GameLoop::CallbackScope::CallbackScope(GameLoop* loop) : m_loop(loop) {
  if (m_loop) ++m_loop->m_callbackDepth;
}

GameLoop::CallbackScope::~CallbackScope() {
  if (!m_loop) return;
  // Inner scopes only count down. Within a frame even the outermost one leaves the flush to Step.
  if (--m_loop->m_callbackDepth == 0 && !m_loop->m_inFrame) m_loop->FlushDestroyed();
}

void GameLoop::Step(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  m_inFrame = true;
  m_carryGame = m_carryReal = 0.0;
  m_time.frameCount++;
  // The scale is sampled once per frame, so a SetTimeScale from a callback changes the game delta
  // from the next frame on. At scale 0.5 a frame of 0.02 s adds 0.01 to time and 0.02 to realTime.
  m_time.timeScale = m_timeScale;
  m_time.unscaledDeltaTime = static_cast<float>(realSeconds);
  const double gameDt = realSeconds * m_timeScale;
  m_time.deltaTime = static_cast<float>(gameDt);
  m_time.time += gameDt;
  m_time.realTime += realSeconds;

  {
    CallbackScope scope(this);
    if (!m_frameListeners.empty()) {
      // Iterates over a copy, so a listener may add or remove listeners. One added now is first
      // called next frame, and one removed now may still get this call.
      auto listeners = m_frameListeners;
      for (auto& [id, fn] : listeners) fn(m_time);
    }
    m_input.ProcessQueued(*this);
    MainQueue::Current().RunPending();
    RunStarts();

    // Both update passes share this snapshot: a component enabled during Update waits for the next
    // frame, one disabled meanwhile is skipped by the checks in the loops.
    m_frameComponents.clear();
    CollectActive(*m_sceneRoot, m_frameComponents);
    CollectActive(*m_overlayRoot, m_frameComponents);
    for (Component* c : m_frameComponents)
      if (c && c->m_started && c->IsActiveAndEnabled()) c->Update(m_time);

    m_routines->ResumeDue();
    m_tweens->Advance(gameDt, realSeconds);

    for (Component* c : m_frameComponents)
      if (c && c->m_started && c->IsActiveAndEnabled()) c->LateUpdate(m_time);
    m_frameComponents.clear();
  }
  FlushDestroyed();
  // m_inFrame is still set, so a LoadScene made by the scene's builder waits for the end of the
  // next frame instead of recursing into this switch.
  if (m_hasPendingScene) SwitchScene();
  m_inFrame = false;
}

void GameLoop::Advance(double seconds) {
  double remaining = seconds;
  while (remaining > 1e-9) {
    // With frames of 1/60 s, 0.04 s becomes two full steps and one of about 0.0067 s, as the test
    // below also catches a remainder shorter than a frame.
    double dt = m_fixedFrameTime;
    // A remainder that is a rounding error of whole frames does not deserve a frame of its own.
    if (remaining - dt < 1e-9) dt = remaining;
    Step(dt);
    remaining -= dt;
  }
}

void GameLoop::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step(m_fixedFrameTime);
}

void GameLoop::CollectActive(Node& node, std::vector<Component*>& out) {
  if (!node.m_effectiveActive) return;
  for (auto& c : node.m_components)
    if (c->m_onEnabled) out.push_back(c.get());
  for (auto& child : node.m_children) CollectActive(*child, out);
}

void GameLoop::QueueStart(Component* component) { m_pendingStarts.push_back(component); }

void GameLoop::RunStarts() {
  // The queue is emptied first, so a component that becomes enabled during a Start() is queued for
  // the next frame, not appended to the batch being walked.
  auto batch = std::move(m_pendingStarts);
  m_pendingStarts.clear();
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (!c) continue;  // forgotten meanwhile
    c->m_startQueued = false;
    if (c->m_started) continue;
    if (!c->IsActiveAndEnabled()) continue;  // re-queued by its next OnEnable
    c->m_started = true;
    c->Start();
  }
}

void GameLoop::Forget(Component* component) {
  std::replace(m_pendingStarts.begin(), m_pendingStarts.end(), component, static_cast<Component*>(nullptr));
  // Entries are nulled, not erased, because Step may be iterating over this list.
  std::replace(m_frameComponents.begin(), m_frameComponents.end(), component, static_cast<Component*>(nullptr));
  std::erase(m_pendingStarts, nullptr);
  m_input.Forget(component);
}

void GameLoop::DeferDestroy(std::unique_ptr<Node> node) {
  if (!node) return;
  m_graveyard.push_back(std::move(node));
  if (!m_inFrame && m_callbackDepth == 0) FlushDestroyed();
}

void GameLoop::FlushDestroyed() {
  if (m_callbackDepth > 0) return;  // the outermost callback scope flushes
  while (!m_graveyard.empty()) {
    // Taking the batch out leaves m_graveyard free to receive nodes that the OnDestroy hooks
    // destroy.
    auto batch = std::move(m_graveyard);
    m_graveyard.clear();
    {
      CallbackScope scope(this);
      for (auto& n : batch) n->RunOnDestroy();
    }
    // OnDestroy may have destroyed more; those are in the graveyard for the next round.
    batch.clear();
  }
}

int GameLoop::AddFrameListener(std::function<void(const FrameTime&)> listener) {
  const int id = m_nextListener++;
  m_frameListeners[id] = std::move(listener);
  return id;
}

void GameLoop::RemoveFrameListener(int id) { m_frameListeners.erase(id); }

void GameLoop::RegisterScene(const std::string& name, Node::Template build) { m_scenes[name] = std::move(build); }

void GameLoop::LoadScene(const std::string& name) {
  if (!m_scenes.count(name)) {
    spdlog::error("GameLoop: no scene named '{}'", name);
    return;
  }
  // A later request in the same frame overwrites this one. Made in a callback outside a frame, the
  // request stays pending until the end of the next Step.
  m_pendingScene = name;
  m_hasPendingScene = true;
  if (!m_inFrame && m_callbackDepth == 0) SwitchScene();
}

void GameLoop::SwitchScene() {
  // The flag is cleared and the name copied before any hook runs, so a LoadScene from an OnDestroy
  // records a new request without disturbing this switch.
  m_hasPendingScene = false;
  const std::string name = m_pendingScene;
  {
    CallbackScope scope(this);
    m_sceneRoot->DestroyChildren();
  }
  FlushDestroyed();
  m_sceneName = name;
  auto it = m_scenes.find(name);
  if (it == m_scenes.end()) return;
  CallbackScope scope(this);
  auto content = Node::Create(name);
  content->SetStretch();
  // The content is built while detached and joins the live root as a finished tree.
  it->second(*content);
  m_sceneRoot->AddChild(std::move(content));
}
