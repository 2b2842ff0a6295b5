// The game's start as a player's shell sees it: a data folder it cannot use or one another game is
// running on ends the start with one line on the error output and status 1, never an abort.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ShellRun.h"
#include "data/DataFixture.h"
#include "engine/Unprivileged.h"
#include "engine/base/DataDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game headless for no time at all with this data folder (none: the default one),
// after the shell commands of `before`; `out` holds what it wrote to the error output.
ShellRun StartGame(const std::string& dataDir, const std::string& before = {}) {
  const fs::path exe = fs::path(CUPLORA_BINARY_DIR) / "cuplora";
  return RunShell(before + " '" + exe.string() + "' --headless --quit-after 0" +
                  (dataDir.empty() ? "" : " --data-dir '" + dataDir + "'") + " 2>&1 >/dev/null");
}

class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(CUPLORA_BINARY_DIR) / "cuplora")) GTEST_SKIP() << "cuplora is not built";
  }
  TempFolder m_folder;
};

TEST_F(GameStart, ASecondGameOnTheSameDataFolderSaysSoAndEnds) {
  const DataDirLock first = DataDirLock::Take(m_folder.Path());  // the game already running
  ASSERT_EQ(first.GetState(), DataDirLock::State::Held);
  const ShellRun second = StartGame(m_folder.Path().string());
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "cuplora: the game is already running with the data folder " + m_folder.Path().string() + "\n");
  EXPECT_FALSE(fs::exists(m_folder.Path() / "prefs.sqlite3"));  // it touched nothing
}

TEST_F(GameStart, ADataFolderThatCannotBeUsedIsNamedWithTheReason) {
  const auto root = m_folder.Path();
  fs::create_directory_symlink(root / "loop-b", root / "loop-a");
  fs::create_directory_symlink(root / "loop-a", root / "loop-b");
  struct Case {
    std::string dir;
    std::string reason;
  };
  const Case cases[] = {
      {(root / std::string(300, 'n')).string(), "File name too long"},
      {(root / "loop-a" / "cuplora").string(), "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    const ShellRun run = StartGame(c.dir);
    EXPECT_EQ(run.status, 1) << c.dir;
    EXPECT_EQ(run.out, "cuplora: the data folder " + c.dir + " cannot be used: " + c.reason + "\n");
  }
}

TEST_F(GameStart, NoHomeAndAWorkingFolderThatIsGoneAreNamed) {
  const std::string gone = (m_folder.Path() / "gone").string();
  const ShellRun run = StartGame("", "mkdir '" + gone + "' && cd '" + gone + "' && rmdir '" + gone +
                                      "' && env -u HOME -u XDG_DATA_HOME -u CUPLORA_DATA_DIR");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "cuplora: no data folder: HOME is not set and the working folder cannot be read: "
                     "No such file or directory\n");
}

// Whether any user may run the built game (every folder above it searchable by all).
bool EveryoneMayRun(const fs::path& exe) {
  const auto all = fs::perms::others_exec;
  if ((fs::status(exe).permissions() & all) == fs::perms::none) return false;
  for (fs::path dir = fs::absolute(exe).parent_path(); dir != dir.root_path(); dir = dir.parent_path())
    if ((fs::status(dir).permissions() & all) == fs::perms::none) return false;
  return true;
}

TEST_F(GameStart, AParentTheGameMayNotSearchIsNamedWithTheReason) {
  if (geteuid() == 0 && !EveryoneMayRun(fs::path(CUPLORA_BINARY_DIR) / "cuplora"))
    GTEST_SKIP() << "the built game lies where an ordinary user may not run it";
  fs::create_directory(m_folder.Path() / "closed");
  const std::string dir = (m_folder.Path() / "closed" / "cuplora").string();
  unprivileged::Run(m_folder.Path(), [&] {
    fs::permissions(m_folder.Path() / "closed", fs::perms::none);
    const ShellRun run = StartGame(dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "cuplora: the data folder " + dir + " cannot be used: Permission denied\n");
    fs::permissions(m_folder.Path() / "closed", fs::perms(0755));
  });
}

}  // namespace
