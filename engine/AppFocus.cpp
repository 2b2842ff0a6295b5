/*
 * Keeps one process-wide focus flag, stored before the signal goes out so listeners calling Has()
 * read the new value.
 */
#include "engine/AppFocus.h"

namespace {
bool g_focused = true;
}

bool AppFocus::Has() { return g_focused; }

void AppFocus::Set(bool focused) {
  if (focused == g_focused) return;
  g_focused = focused;
  Changed().Emit(focused);
}

Signal<bool>& AppFocus::Changed() {
  static Signal<bool> changed;
  return changed;
}
