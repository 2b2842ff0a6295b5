#pragma once
// Waiting for a condition instead of a settle time: the loop steps one fixed frame at a time until
// the condition holds, for at most `maxSeconds` of loop (real) time. A test that waits this way does
// not depend on how long an animation happens to take, and when the thing never comes it says
// which thing and how long it waited:
//
//   ASSERT_TRUE(AdvanceUntil(Loop(), [&] { return ClearScreen() != nullptr; }, 5.0, "the clear screen"));
//
// The fixtures forward to it with their own loop (GameFixture, ShellFixture, CupBoard, GrantFixture).

#include <algorithm>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/scene/GameLoop.h"

inline ::testing::AssertionResult AdvanceUntil(GameLoop& loop, const std::function<bool()>& done, double maxSeconds,
                                               std::string_view what) {
  if (done()) return ::testing::AssertionSuccess();
  const double start = loop.RealTime();
  for (;;) {
    const double left = maxSeconds - (loop.RealTime() - start);
    if (left <= 1e-9) break;
    loop.Step(std::min(loop.FixedFrameTime(), left));
    if (done()) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "waited " << maxSeconds << " s for " << what << ", which did not come";
}
