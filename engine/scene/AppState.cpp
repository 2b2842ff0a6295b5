/*
 * Each setter ignores an unchanged value and stores a new one before emitting, so a listener that
 * queries the state already sees it.
 */
#include "engine/scene/AppState.h"

#include "engine/scene/GameLoop.h"

void AppState::SetFocus(bool focused) {
  if (focused == m_focused) return;
  m_focused = focused;
  GameLoop::CallbackScope scope(&m_loop);
  m_focusChanged.Emit(focused);
}

void AppState::SetPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  GameLoop::CallbackScope scope(&m_loop);
  m_pauseChanged.Emit(paused);
}
