/*
 * Supplies the default quit and the lazily built slot holding the current Screens.
 */
#include "kit/Screens.h"

#include "engine/scene/GameLoop.h"

void Screens::Quit() {
  if (GameLoop* loop = GameLoop::CurrentOrNull()) loop->RequestQuit();
}

ServiceSlot<Screens>& Screens::Slot() {
  static ServiceSlot<Screens> slot([] { return std::make_unique<Screens>(); });
  return slot;
}
