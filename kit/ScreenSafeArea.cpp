/*
 * Adds the game's correction to the platform's rectangle, component by component.
 */
#include "kit/ScreenSafeArea.h"

#include "engine/draw/Screen.h"

Rect ScreenSafeArea::GetSafeArea() {
  const Rect platform = Screen::SafeArea();
  return {platform.x + safeArea.x, platform.y + safeArea.y, platform.w + safeArea.w, platform.h + safeArea.h};
}
