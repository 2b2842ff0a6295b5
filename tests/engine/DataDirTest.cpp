/*
 * Pins down how the data folder is chosen, created and locked against a second game. The choice is
 * compared over the command line and three environment variables, Init is tried on folders that
 * can and cannot be made, and a lock is asked for again while an earlier one lives. The current
 * data folder, the environment and the working directory belong to the whole process, so a test
 * that changes one of them puts it back, through a guard or by hand.
 */
#include "engine/base/DataDir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "engine/Unprivileged.h"

namespace {

// Sets (or, with nothing, unsets) an environment variable for the guard's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    // The old value is copied into a string before setenv or unsetenv runs, since the pointer from
    // getenv may not survive either call.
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
  // Only the pointer is kept, so the name must outlive the guard; the tests pass string literals.
  const char* m_name;
  // Empty when the variable was unset, which is kept apart from a variable set to an empty text,
  // so that the destructor restores either state exactly.
  std::optional<std::string> m_old;
};

TEST(DataDir, CommandLineThenEnvironmentThenXdgThenHome) {
  struct Case {
    const char* cli;
    std::optional<std::string> cupl, xdg, home;
    std::string expected;
  };
  // The command line and CUPLORA_DATA_DIR are taken as they are, while XDG_DATA_HOME gets /cuplora
  // appended and HOME gets /.local/share/cuplora. An empty variable counts as unset, and a
  // relative XDG_DATA_HOME is passed over in favour of HOME.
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
  // Init changes the process-wide folder, so the earlier one is put back by hand before the
  // temporary folder's object ends.
  DataDir::Set(previous);
}

// Keeps the current data folder across a test that chooses others.
class KeepDataDir {
 public:
  KeepDataDir() : m_previous(DataDir::Path()) {}
  ~KeepDataDir() { DataDir::Set(m_previous); }

 private:
  std::filesystem::path m_previous;
};

// A folder that cannot be examined is an answer with its reason, never an exception.
TEST(DataDir, AFolderThatCannotBeUsedIsRefusedWithItsReason) {
  TempFolder folder;
  KeepDataDir keep;
  const auto root = folder.Path();
  std::ofstream(root / "plain-file") << "x";
  // A symlink may name a target that does not exist yet, so loop-a can be made first; the next
  // call closes the circle, and resolving either name then fails with ELOOP.
  std::filesystem::create_directory_symlink(root / "loop-b", root / "loop-a");
  std::filesystem::create_directory_symlink(root / "loop-a", root / "loop-b");
  struct Case {
    std::filesystem::path dir;
    const char* reason;
  };
  // A name of 256 characters is one over the 255 that the usual Linux file systems allow. The last
  // two rows differ in who objects: the plain file itself gets the engine's own wording, a path
  // beneath it the system's.
  const Case cases[] = {
      {root / std::string(256, 'n'), "File name too long"},
      {root / "loop-a" / "cuplora", "Too many levels of symbolic links"},
      {root / "plain-file", "not a folder"},
      {root / "plain-file" / "cuplora", "Not a directory"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(DataDir::Init(c.dir.string(), &why)) << c.dir;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.dir << ": " << why;
    // A refused folder still becomes the current one; Init does not fall back to the earlier path.
    EXPECT_EQ(DataDir::Path(), c.dir);
  }
}

TEST(DataDir, AParentItMayNotSearchIsRefusedWithItsReason) {
  TempFolder folder;
  KeepDataDir keep;
  std::filesystem::create_directory(folder.Path() / "closed");
  // Permission bits do not hold root back, so the part that relies on mode 000 goes through
  // unprivileged::Run.
  unprivileged::Run(folder.Path(), [&] {
    std::filesystem::permissions(folder.Path() / "closed", std::filesystem::perms::none);
    std::string why;
    EXPECT_FALSE(DataDir::Init((folder.Path() / "closed" / "cuplora").string(), &why));
    EXPECT_EQ(why, "Permission denied");
    std::filesystem::permissions(folder.Path() / "closed", std::filesystem::perms(0755));
  });
}

TEST(DataDir, NoHomeAndAWorkingFolderThatIsGoneLeaveNoFolderToChoose) {
  TempFolder folder;
  KeepDataDir keep;
  // Read before the chdir, because once the working folder is removed its path can no longer be
  // asked for.
  const auto here = std::filesystem::current_path();
  const auto gone = folder.Path() / "gone";
  std::filesystem::create_directory(gone);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  std::filesystem::remove(gone);
  {
    ScopedEnv a("CUPLORA_DATA_DIR", std::nullopt), b("XDG_DATA_HOME", std::nullopt), h("HOME", std::nullopt);
    std::string why;
    EXPECT_EQ(DataDir::Choose("", &why), std::filesystem::path());
    EXPECT_NE(why.find("HOME is not set"), std::string::npos) << why;
    why.clear();
    EXPECT_FALSE(DataDir::Init("", &why));
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
  }
  ASSERT_EQ(chdir(here.c_str()), 0);
}

// One game per data folder: the lock of the first turns a second away until it is let go.
TEST(DataDirLock, ASecondHolderIsTurnedAwayUntilTheFirstLetsGo) {
  TempFolder folder;
  DataDirLock first = DataDirLock::Take(folder.Path());
  ASSERT_EQ(first.GetState(), DataDirLock::State::Held) << first.Error();
  // The lock returned here is a temporary that ends with the statement; its end must not free the
  // lock that first holds.
  EXPECT_EQ(DataDirLock::Take(folder.Path()).GetState(), DataDirLock::State::HeldByAnother);
  std::ifstream pid(folder.Path() / DataDirLock::FILE_NAME);
  int holder = 0;
  pid >> holder;
  EXPECT_EQ(holder, getpid());

  DataDirLock moved = std::move(first);
  // Moving the object hands the lock over without letting go of it in between; Release on the new
  // owner is what frees the folder.
  EXPECT_EQ(DataDirLock::Take(folder.Path()).GetState(), DataDirLock::State::HeldByAnother);
  moved.Release();
  EXPECT_EQ(DataDirLock::Take(folder.Path()).GetState(), DataDirLock::State::Held);
}

// Where no lock file can be made, no lock is held, and nothing says another game runs.
TEST(DataDirLock, AFolderWithoutALockFileIsNotTakenForASecondGame) {
  TempFolder folder;
  const auto target = folder.Path() / "elsewhere";
  std::ofstream(target) << "keep";
  // The lock file's name leads to another file. Opening it through the link would put a process id
  // over "keep", so the content is read back below.
  std::filesystem::create_symlink(target, folder.Path() / DataDirLock::FILE_NAME);
  const DataDirLock linked = DataDirLock::Take(folder.Path());
  EXPECT_EQ(linked.GetState(), DataDirLock::State::Unavailable);
  EXPECT_NE(linked.Error().find(DataDirLock::FILE_NAME), std::string::npos) << linked.Error();
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");

  std::filesystem::create_directory(folder.Path() / "read-only");
  unprivileged::Run(folder.Path(), [&] {
    // Mode 0555 lets the folder be entered and listed, but no new file can be made in it.
    std::filesystem::permissions(folder.Path() / "read-only", std::filesystem::perms(0555));
    EXPECT_EQ(DataDirLock::Take(folder.Path() / "read-only").GetState(), DataDirLock::State::Unavailable);
    std::filesystem::permissions(folder.Path() / "read-only", std::filesystem::perms(0755));
  });
}

}  // namespace
