#include "engine/DataDir.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "data/DataFixture.h"

namespace {

// Sets (or, with nothing, unsets) an environment variable for the guard's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(DataDir, CommandLineThenEnvironmentThenXdgThenHome) {
  struct Case {
    const char* cli;
    std::optional<std::string> cupl, xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/tmp/from-cli", "/tmp/env", "/xdg", "/home/p", "/tmp/from-cli"},
      {"", "/tmp/env", "/xdg", "/home/p", "/tmp/env"},
      {"", std::nullopt, "/xdg", "/home/p", "/xdg/cuplora"},
      {"", "", "", "/home/p", "/home/p/.local/share/cuplora"},
      {"", std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/cuplora"},
      {"", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/cuplora"},
  };
  for (const auto& c : cases) {
    ScopedEnv a("CUPLORA_DATA_DIR", c.cupl), b("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(DataDir::Choose(c.cli), c.expected) << c.cli;
  }
}

TEST(DataDir, InitCreatesTheFolderAndMakesItCurrent) {
  TempFolder folder;
  const auto previous = DataDir::Path();
  const auto dir = folder.Path() / "deep" / "cuplora";
  EXPECT_TRUE(DataDir::Init(dir.string()));
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_EQ(DataDir::Path(), dir);

  std::ofstream(folder.Path() / "plain-file") << "x";
  EXPECT_FALSE(DataDir::Init((folder.Path() / "plain-file").string()));
  DataDir::Set(previous);
}

}  // namespace
