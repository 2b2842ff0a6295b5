#pragma once
// The part of the screen the game's panels may use: the platform's safe area (the whole screen on
// the desktop, the area clear of cut-outs and rounded corners on a phone) with a correction of the
// game's own added to it. Pixels of the drawn area, origin lower left. Static; loop thread only.

#include "engine/base/Rect.h"

class ScreenSafeArea {
 public:
  // Added to the platform's safe area: its position to the position, its size to the size. Zero
  // at start.
  static inline Rect safeArea{};

  static Rect GetSafeArea();
  static void SetSafeArea(const Rect& rt) { safeArea = rt; }

  ScreenSafeArea() = delete;
};
