// The tests' wait for a condition (AdvanceUntil.h): it stops at the first frame the condition holds
// and, when the condition never comes, says what it waited for and stands at the end of the wait.
#include "AdvanceUntil.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameLoop.h"

namespace {

TEST(AdvanceUntil, StopsAtTheFirstFrameTheConditionHoldsAndNamesWhatDidNotCome) {
  GameLoop loop;
  int frames = 0;
  loop.AddFrameListener([&](const FrameTime&) { ++frames; });
  EXPECT_TRUE(AdvanceUntil(loop, [&] { return frames >= 3; }, 1.0, "three frames"));
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(AdvanceUntil(loop, [] { return true; }, 1.0, "what is there already"));
  EXPECT_EQ(frames, 3) << "a condition that holds already costs no frame";

  const double before = loop.RealTime();
  const ::testing::AssertionResult never = AdvanceUntil(loop, [] { return false; }, 0.25, "the clear screen");
  EXPECT_FALSE(never);
  EXPECT_NE(std::string(never.message()).find("the clear screen"), std::string::npos) << never.message();
  EXPECT_NEAR(loop.RealTime() - before, 0.25, 1e-9);
}

}  // namespace
