// Assertions and the check of a template's parts: a debug build stops and names what broke.
#include "engine/base/Assert.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

// The ints only lend non-null addresses; their values play no part.
TEST(Assert, MissingPartsNamesTheNullOnesInTheOrderGiven) {
  int title = 0, icon = 0;
  EXPECT_EQ(MissingParts({{"m_title", &title}, {"m_body", nullptr}, {"m_icon", &icon}, {"m_close", nullptr}}),
            (std::vector<std::string>{"m_body", "m_close"}));
  EXPECT_TRUE(MissingParts({{"m_title", &title}}).empty());
}

TEST(AssertDeathTest, AMissingTemplatePartStopsADebugBuildAndIsLoggedInARelease) {
  // The threadsafe style runs the test program afresh for the dying child instead of continuing
  // from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int body = 0;
  LogCapture log;
  EXPECT_DEBUG_DEATH(ExpectParts("Screen", {{"m_title", nullptr}, {"m_body", &body}, {"m_icon", nullptr}}),
                     "Screen's template left out m_title, m_icon");
#ifdef NDEBUG
  // Only a release build runs the statement in this process, where the capture can see its
  // message; a debug build runs it in the child.
  EXPECT_TRUE(log.Contains("Screen's template left out m_title, m_icon"));
#endif
  EXPECT_DEBUG_DEATH(CUPLORA_ASSERT(body == 1, "the body was counted"), "the body was counted");
}

}  // namespace
