/*
 * Checks that building a GameWiring refills every popup slot emptied beforehand, and that
 * destroying it puts the previous current Screens back.
 */
#include "app/GameScreens.h"

#include <gtest/gtest.h>

#include "kit/PrefabPool.h"

namespace {

TEST(GameScreensTest, WiringSetsEveryPopupTheGameCanOpen) {
  // The pool is shared by the whole process, so rows set earlier would hide a popup the wiring
  // forgets.
  for (int i = 0; i < static_cast<int>(PopupId::Count); ++i) PrefabPool::Instance().Set(static_cast<PopupId>(i), {});
  GameWiring wiring;
  for (int i = 0; i < static_cast<int>(PopupId::Count); ++i) {
    const auto id = static_cast<PopupId>(i);
    EXPECT_TRUE(PrefabPool::Instance().IsSet(id)) << PrefabPool::Name(id) << " has no row in the table";
  }
}

TEST(GameScreensTest, TheWiringIsInstalledWhileItLives) {
  Screens* before = &Screens::Current();
  {
    GameWiring wiring;
    EXPECT_NE(dynamic_cast<GameScreens*>(&Screens::Current()), nullptr);
  }
  EXPECT_EQ(&Screens::Current(), before);
}

}  // namespace
