// cuplora --export-save and --import-save as a player's shell runs them: a round trip between two
// data folders, a damaged file that changes nothing, and a running game's folder left alone.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/DataFixture.h"
#include "ShellRun.h"
#include "engine/base/DataDir.h"

namespace {

namespace fs = std::filesystem;

using Ended = ShellRun;  // `out` holds the standard output and error together

// `arguments` goes to the shell as it stands, so callers must quote the paths in it themselves.
Ended RunGame(const std::string& arguments) {
  const fs::path exe = fs::path(CUPLORA_BINARY_DIR) / "cuplora";
  return RunShell("'" + exe.string() + "' " + arguments + " 2>&1");
}

// Reads in binary mode, so two results can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveBackupCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(CUPLORA_BINARY_DIR) / "cuplora")) GTEST_SKIP() << "cuplora is not built";
  }
  // A data folder with a real save: the game ran in it headless for a few seconds.
  fs::path PlayedFolder(const std::string& name, const std::string& now) {
    const fs::path dir = m_folder.Path() / name;
    // `now` sets the game's clock by --now, so a test can give each folder a date of its own.
    const Ended played = RunGame("--headless --quit-after 4 --data-dir '" + dir.string() + "' --now '" + now + "'");
    EXPECT_EQ(played.status, 0) << played.out;
    return dir;
  }
  // The spaces at both ends let callers join it directly to the next option.
  std::string Option(const fs::path& dir) { return " --data-dir '" + dir.string() + "' "; }
  TempFolder m_folder;
};

TEST_F(SaveBackupCommand, AnExportedSaveImportsIntoAnotherFolderAsItWas) {
  // The two folders are played at different dates, so that equal keys at the end should come from
  // the import and not from two like runs.
  const fs::path first = PlayedFolder("first", "2026-03-01 10:00:00");
  const fs::path second = PlayedFolder("second", "2026-07-15 18:30:00");
  const fs::path backup = m_folder.Path() / "backup.json";
  const Ended exported = RunGame(Option(first) + "--export-save '" + backup.string() + "'");
  ASSERT_EQ(exported.status, 0) << exported.out;
  const nlohmann::json file = nlohmann::json::parse(Read(backup));
  // Guards the comparison below, which two nearly empty exports would also pass.
  ASSERT_GT(file["keys"].size(), 3u);

  const Ended imported = RunGame(Option(second) + "--import-save '" + backup.string() + "'");
  ASSERT_EQ(imported.status, 0) << imported.out;
  const fs::path again = m_folder.Path() / "again.json";
  ASSERT_EQ(RunGame(Option(second) + "--export-save '" + again.string() + "'").status, 0);
  // The second folder is exported again and compared by its parsed keys, so neither formatting nor
  // the file's other fields count.
  EXPECT_EQ(nlohmann::json::parse(Read(again))["keys"], file["keys"]);
}

TEST_F(SaveBackupCommand, ADamagedFileOrARunningGameChangesNothing) {
  const fs::path dir = PlayedFolder("played", "2026-03-01 10:00:00");
  const fs::path before = m_folder.Path() / "before.json";
  ASSERT_EQ(RunGame(Option(dir) + "--export-save '" + before.string() + "'").status, 0);
  const std::string good = Read(before);

  const fs::path damaged = m_folder.Path() / "damaged.json";
  // Cutting the last 40 bytes takes away the end of the JSON object. The stream is a temporary,
  // closed before the game reads the file.
  std::ofstream(damaged, std::ios::binary) << good.substr(0, good.size() - 40);
  const Ended refused = RunGame(Option(dir) + "--import-save '" + damaged.string() + "'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("cuplora: nothing was changed: the file is damaged"), std::string::npos) << refused.out;

  {
    // The lock is held by this process while the import runs in another, and is released at the
    // end of the block, before the last export.
    const DataDirLock running = DataDirLock::Take(dir);  // the game is playing on this folder
    ASSERT_EQ(running.GetState(), DataDirLock::State::Held);
    // Uses the undamaged export, so the lock is the only reason left to refuse.
    const Ended locked = RunGame(Option(dir) + "--import-save '" + before.string() + "'");
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.out.find("the game is running with the data folder"), std::string::npos) << locked.out;
  }

  const fs::path after = m_folder.Path() / "after.json";
  ASSERT_EQ(RunGame(Option(dir) + "--export-save '" + after.string() + "'").status, 0);
  // Compares the whole text, so a change by either refused import would show.
  EXPECT_EQ(Read(after), good);
}

}  // namespace
