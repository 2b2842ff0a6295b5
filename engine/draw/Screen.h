#pragma once
// The screen as the game's layout code sees it: the size in pixels of the area the canvas is drawn
// into, and the safe area (the part not covered by cut-outs or rounded corners) in the same pixels,
// origin lower left. Set by the renderer; 720 × 1280 with no cut-outs until then (headless, tests).

#include "engine/base/Rect.h"

class Screen {
 public:
  static int Width() { return State().width; }
  static int Height() { return State().height; }
  static Rect SafeArea() { return State().hasSafeArea ? State().safeArea : Rect{0.f, 0.f, float(State().width), float(State().height)}; }

  static void SetSize(int width, int height) {
    State().width = width > 0 ? width : 1;
    State().height = height > 0 ? height : 1;
  }
  // A platform with cut-outs reports its safe area here; ClearSafeArea() goes back to the full screen.
  static void SetSafeArea(const Rect& area) {
    State().safeArea = area;
    State().hasSafeArea = true;
  }
  static void ClearSafeArea() { State().hasSafeArea = false; }

 private:
  struct Values {
    int width = 720;
    int height = 1280;
    Rect safeArea{};
    bool hasSafeArea = false;
  };
  static Values& State() {
    static Values v;
    return v;
  }
};
