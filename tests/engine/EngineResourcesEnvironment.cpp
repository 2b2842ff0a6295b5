// At the end of the test run the engine's process-wide resources are released (open fonts, the
// text engine), so the leak checker of the sanitizer build reports only what a test itself left.

#include <gtest/gtest.h>

#include "engine/draw/Fonts.h"

namespace {
class EngineResourcesEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Fonts::Shutdown();
  }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineResourcesEnvironment);
}  // namespace
