/*
 * Turns pointer events into clicks, a press scale and a state tint. A press and its release pair
 * up through m_pressed and m_scaled, and a tap calls the observers, then the listeners. The tint
 * is worked out again in each LateUpdate, so a change to a public field or to a GroupAlpha higher
 * up shows without a call here.
 */
#include "engine/widgets/Button.h"

#include "engine/scene/GameLoop.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"

void Button::Awake() {
  if (!m_targetGraphic) m_targetGraphic = GetNode()->GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyState(); }

bool Button::IsInteractable() const {
  if (!m_interactable || !IsActiveAndEnabled()) return false;
  for (const Node* n = GetNode(); n; n = n->Parent()) {
    if (auto* g = n->GetComponent<GroupAlpha>(); g && g->Enabled() && !g->m_interactable) return false;
  }
  return true;
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  // A copy: a listener may add or remove listeners, or destroy this button's node.
  auto listeners = m_listeners;
  auto observers = m_observers;
  GameLoop::CallbackScope scope(GameLoop::CurrentOrNull());
  for (auto& fn : observers)
    if (fn) fn();
  for (auto& fn : listeners)
    if (fn) fn();
  return true;
}

void Button::OnPointerDown(Vector2) {
  m_pressed = true;
  // Without m_scaled, a second press before the release would save the shrunk scale as the rest
  // scale: at a factor of 0.94, a node at 1 would come back at 0.94.
  if (m_pressedScale != 1.f && !m_scaled) {
    m_restScale = GetNode()->Scale();
    GetNode()->SetScale(m_restScale * m_pressedScale);
    m_scaled = true;
  }
  ApplyState();
}

void Button::OnPointerUp(Vector2) {
  m_pressed = false;
  if (m_scaled) {
    GetNode()->SetScale(m_restScale);
    m_scaled = false;
  }
  ApplyState();
}

void Button::OnDisable() {
  // Disabled while held, the button releases itself here; otherwise the node would keep its
  // pressed scale.
  if (m_pressed) OnPointerUp({});
}

void Button::LateUpdate(const FrameTime&) { ApplyState(); }

void Button::ApplyState() {
  if (!m_targetGraphic) return;
  bool interactable = m_interactable && Enabled();
  for (const Node* n = GetNode(); n && interactable; n = n->Parent()) {
    if (auto* g = n->GetComponent<GroupAlpha>(); g && g->Enabled() && !g->m_interactable) interactable = false;
  }
  m_targetGraphic->SetStateTint(!interactable ? m_disabledTint : m_pressed ? m_pressedTint : m_normalTint);
}
