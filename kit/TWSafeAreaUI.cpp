/*
 * Turns the safe area into anchor fractions and remembers what it fitted to, so the check in
 * Update refits only after a change.
 */
#include "kit/TWSafeAreaUI.h"

#include "engine/draw/Screen.h"
#include "engine/scene/Node.h"
#include "kit/ScreenSafeArea.h"

void TWSafeAreaUI::SetSafeArea() {
  Node* panel = GetNode();
  if (!panel) return;
  const Rect r = ScreenSafeArea::GetSafeArea();
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  // On a screen 2000 high with a safe area from 60 to 1900, the upper anchor becomes 0.95 and the
  // lower 0.03.
  if (top) panel->SetAnchorMax({(r.x + r.w) / w, (r.y + r.h) / h});
  if (bottom) panel->SetAnchorMin({r.x / w, r.y / h});
  m_fittedTo = r;
  m_fittedWidth = Screen::Width();
  m_fittedHeight = Screen::Height();
}

void TWSafeAreaUI::Update(const FrameTime&) {
  if (Screen::Width() != m_fittedWidth || Screen::Height() != m_fittedHeight ||
      !(ScreenSafeArea::GetSafeArea() == m_fittedTo))
    SetSafeArea();
}
