/*
 * Passes enabling, routine starts and destruction on to the node and the current loop, with
 * callback scopes around the calls that may run user code.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"

Component::~Component() {
  // The loop's start and frame lists hold raw pointers, so this component must leave them before
  // its memory goes.
  if (GameLoop* loop = GameLoop::CurrentOrNull()) loop->Forget(this);
}

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  if (m_node) {
    GameLoop::CallbackScope scope(GameLoop::CurrentOrNull());
    Node::SyncComponent(this, m_node->ActiveInHierarchy());
  }
}

bool Component::IsActiveAndEnabled() const { return m_onEnabled && m_node && m_node->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  // Awake may start routines too: the component is enabled and its node active, OnEnable follows.
  if (!m_enabled || !m_node || !m_node->ActiveInHierarchy()) return {};
  GameLoop::CallbackScope scope(GameLoop::CurrentOrNull());
  return m_routines.Start(std::move(routine));
}
