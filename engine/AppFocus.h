#pragma once
// Whether the app has the player's attention: the window has the keyboard focus (desktop) or the app
// is in front (phone). The window reports changes; screens that play something follow them (a
// promotion video stops when the app loses focus and starts again when it comes back). Loop thread
// only.

#include "engine/Signal.h"

class AppFocus {
 public:
  static bool Has();
  // Emits Changed() when the value differs.
  static void Set(bool focused);
  static Signal<bool>& Changed();
};
