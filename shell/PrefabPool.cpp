/*
 * Hands the exit and back popups' templates to the pool on construction.
 */
#include "shell/PrefabPool.h"

#include "shell/BackPopup.h"
#include "shell/ExitPopup.h"

PrefabPool::PrefabPool() : popupExit(ExitPopup::Template), popupBack(BackPopup::Template) {}
