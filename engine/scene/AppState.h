#pragma once
// Whether the app has the player's attention, as its game loop knows it: the focus (the window has
// the keyboard focus on a desktop, the app is in front on a phone) and the pause (the window is
// minimised, the app went to the background). The window reports changes through its loop
// (Platform), tests the same way; each setter tells its listeners only when the value changed, at
// once and inside a callback scope of the loop, so a listener may destroy nodes safely. Listeners
// hold their Connection (engine/base/Signal.h). Loop thread only.

#include "engine/base/Signal.h"

class GameLoop;

class AppState {
 public:
  explicit AppState(GameLoop& loop) : m_loop(loop) {}
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  bool HasFocus() const { return m_focused; }
  bool IsPaused() const { return m_paused; }
  // Focused and not paused: someone may be looking.
  bool IsAttended() const { return m_focused && !m_paused; }

  void SetFocus(bool focused);
  void SetPaused(bool paused);

  Signal<bool>& FocusChanged() { return m_focusChanged; }  // the new focus
  Signal<bool>& PauseChanged() { return m_pauseChanged; }  // true: paused

 private:
  GameLoop& m_loop;
  bool m_focused = true;
  bool m_paused = false;
  Signal<bool> m_focusChanged;
  Signal<bool> m_pauseChanged;
};
