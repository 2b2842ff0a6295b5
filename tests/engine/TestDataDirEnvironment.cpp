// Every test process writes into a temporary data folder of its own, never into the player's; a
// test that needs a particular folder sets one itself.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/DataDir.h"

namespace {
class TempDataDirEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cuplora-tests-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      m_dir = pattern;
      DataDir::Set(m_dir);
    }
  }
  void TearDown() override {
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
  }

 private:
  std::filesystem::path m_dir;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TempDataDirEnvironment);
}  // namespace
