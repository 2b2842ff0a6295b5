/*
 * Runs one named state at a time: its function starts tweens, whose ids collect in m_running while
 * the capture is on. Stopping, completing and the playing check all walk that list, where ids of
 * finished tweens stay until it is emptied.
 */
#include "engine/widgets/Animator.h"

#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/TweenManager.h"

bool Animator::Play(const std::string& name) {
  auto it = m_states.find(name);
  if (it == m_states.end() || !GetNode()) return false;
  StopState();
  m_current = name;
  GameLoop* loop = GameLoop::CurrentOrNull();
  if (!loop) return false;
  GameLoop::CallbackScope scope(loop);
  loop->Tweens().PushCapture(&m_running);
  const State state = it->second;  // a state may replace the table
  state(*GetNode());
  loop->Tweens().PopCapture();
  return true;
}

void Animator::StopState() {
  for (uint64_t id : m_running) Tween(id).Kill(false);
  m_running.clear();
}

void Animator::CompleteState() {
  // The list is emptied before completing, so ids that a callback adds through Play() or Track()
  // land in a fresh list and survive this loop.
  auto ids = std::move(m_running);
  m_running.clear();
  for (uint64_t id : ids) Tween(id).Complete(true);
}

bool Animator::IsPlaying() const {
  for (uint64_t id : m_running)
    if (Tween(id).IsActive()) return true;
  return false;
}

void Animator::OnEnable() {
  if (!m_entryState.empty()) Play(m_entryState);
}

void Animator::Track(const Tween& tween) {
  if (tween.IsActive()) m_running.push_back(tween.Id());
}
