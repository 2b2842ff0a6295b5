#include "kit/Screens.h"

#include "engine/scene/GameLoop.h"

void Screens::Quit() {
  if (GameLoop* loop = GameLoop::CurrentOrNull()) loop->RequestQuit();
}

Screens*& Screens::Installed() {
  static Screens* installed = nullptr;
  return installed;
}

Screens& Screens::Current() {
  static Screens none;
  Screens* installed = Installed();
  return installed ? *installed : none;
}

Screens::Scope::Scope(Screens& screens) : m_previous(Installed()) { Installed() = &screens; }

Screens::Scope::~Scope() { Installed() = m_previous; }
