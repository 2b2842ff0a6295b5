// The backup file of the player's progress: every stored value goes out and comes back exactly, and
// a file that is damaged, foreign or from a newer game is refused whole, leaving the save as it was.
#include "data/SaveBackup.h"

#include <cstdlib>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/DataFixture.h"
#include "engine/store/PreferenceStoreMemory.h"

namespace {

using Problem = SaveBackup::Checked::Problem;
using Snapshot = std::map<std::string, PreferenceValue>;

// Sorted by key, so two snapshots compare equal whatever order their stores list the keys in. Get
// is dereferenced unchecked because the key comes from the same store's Keys().
Snapshot SnapshotOf(const PreferenceStore& store) {
  Snapshot all;
  for (const std::string& key : store.Keys()) all[key] = *store.Get(key);
  return all;
}

// A save with the kinds of values the game stores: numbers at the int32 bounds, flags, records as
// JSON text, texts beyond ASCII and with quotes, an empty text.
void FillPlayedSave(PreferenceStore& store) {
  store.SetInt("Stage", 57);
  store.SetInt("IsHapticOn", 234);
  store.SetInt("lowest", std::numeric_limits<int32_t>::min());
  store.SetInt("highest", std::numeric_limits<int32_t>::max());
  store.SetString("UserData", R"({"m_Gold":1234,"m_OwnCups":[0,2],"m_CurCup":2})");
  store.SetString("Language", "Deutsch \"ä\" 한국어 \\ \n");
  store.SetString("empty", "");
}

TEST(SaveBackup, EveryStoredValueComesBackExactlyAndKeysTheFileLacksGo) {
  PreferenceStoreMemory played;
  FillPlayedSave(played);
  const std::string file = SaveBackup::Export(played);

  PreferenceStoreMemory other;  // another install with a progress of its own
  // Stage is on both sides and has to go from 3 to 57; only_here is not in the file and has to
  // vanish. Merging the file into the store would manage the first but not the second.
  other.SetInt("Stage", 3);
  other.SetString("only_here", "gone after the restore");
  const SaveBackup::Checked done = SaveBackup::Import(other, file);
  ASSERT_TRUE(done.ok) << done.why;
  // One for each Set call in FillPlayedSave: a value added there changes this number.
  EXPECT_EQ(done.keys, 7);
  EXPECT_EQ(SnapshotOf(other), SnapshotOf(played));
  // And out again: the same file.
  EXPECT_EQ(SaveBackup::Export(other), file);
}

TEST(SaveBackup, TheFileNamesItsFormatAndVersion) {
  PreferenceStoreMemory store;
  // With this one key the checksummed text is just {"Stage":5}: the compact keys object, without
  // the format and version beside it.
  store.SetInt("Stage", 5);
  const auto file = nlohmann::json::parse(SaveBackup::Export(store));
  EXPECT_EQ(file["format"], "cuplora-save");
  EXPECT_EQ(file["version"], SaveBackup::VERSION);
  EXPECT_EQ(file["keys"]["Stage"], 5);
  EXPECT_EQ(file["crc32"], "58491d25");  // CRC-32 of {"Stage":5}, as zlib computes it
}

TEST(SaveBackup, ADamagedOrForeignFileChangesNothingAndSaysWhy) {
  PreferenceStoreMemory source;
  FillPlayedSave(source);
  const std::string good = SaveBackup::Export(source);
  // Each call parses the good file anew, so edits do not add up. The crc32 stays as exported: with
  // Stage set to 999 the keys no longer match it.
  const auto edited = [&good](const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json file = nlohmann::json::parse(good);
    edit(file);
    return file.dump();
  };
  struct Case {
    const char* name;
    std::string text;
    Problem problem;
  };
  // The expected problems also fix the order of the checks: the settings file lacks a version and
  // keys as well as a format, yet counts as NotOurs, so the format is judged first. VERSION + 1 is
  // Newer, while version 0 or none is Damaged.
  const Case cases[] = {
      {"an empty file", "", Problem::Damaged},
      {"cut off half way", good.substr(0, good.size() / 2), Problem::Damaged},
      {"not JSON", "Stage=57\n", Problem::Damaged},
      {"a JSON list", "[1, 2]", Problem::Damaged},
      {"another program's JSON", R"({"settings":{"volume":3}})", Problem::NotOurs},
      {"another format name", edited([](auto& f) { f["format"] = "other-save"; }), Problem::NotOurs},
      {"a newer format", edited([](auto& f) { f["version"] = SaveBackup::VERSION + 1; }), Problem::Newer},
      {"no version", edited([](auto& f) { f.erase("version"); }), Problem::Damaged},
      {"version 0", edited([](auto& f) { f["version"] = 0; }), Problem::Damaged},
      {"no keys", edited([](auto& f) { f.erase("keys"); }), Problem::Damaged},
      {"a value changed by hand", edited([](auto& f) { f["keys"]["Stage"] = 999; }), Problem::Damaged},
      {"a key added by hand", edited([](auto& f) { f["keys"]["Gold"] = 1; }), Problem::Damaged},
      {"no checksum", edited([](auto& f) { f.erase("crc32"); }), Problem::Damaged},
      {"a list where a value belongs", edited([](auto& f) { f["keys"]["Stage"] = nlohmann::json::array(); }),
       Problem::Damaged},
      {"a number beyond int32", edited([](auto& f) { f["keys"]["Stage"] = 4294967296LL; }), Problem::Damaged},
      {"a fraction", edited([](auto& f) { f["keys"]["Stage"] = 1.5; }), Problem::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case, with values unlike the file's (Stage 12 against 57, gold 40
    // against 1234), so even a partly applied import shows in the comparison below.
    PreferenceStoreMemory save;
    save.SetInt("Stage", 12);
    save.SetString("UserData", R"({"m_Gold":40})");
    const Snapshot before = SnapshotOf(save);
    const SaveBackup::Checked done = SaveBackup::Import(save, c.text);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.problem, c.problem);
    EXPECT_FALSE(done.why.empty());
    EXPECT_EQ(SnapshotOf(save), before);
  }
}

TEST(SaveBackup, FilesOnDiskRoundTripAndAMissingOneIsUnreadable) {
  TempFolder folder;
  PreferenceStoreMemory played;
  FillPlayedSave(played);
  // Neither deep nor er exists yet, so the export has to create both.
  const auto path = folder.Path() / "deep" / "er" / SaveBackup::FILE_NAME;
  std::string why;
  ASSERT_TRUE(SaveBackup::ExportToFile(played, path, &why)) << why;
  // Read and write for the owner alone, 0600. Under a common umask of 022 a new file ends up 0644,
  // so this mode has to be set on purpose.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  PreferenceStoreMemory restored;
  ASSERT_TRUE(SaveBackup::ImportFromFile(restored, path).ok);
  EXPECT_EQ(SnapshotOf(restored), SnapshotOf(played));

  const SaveBackup::Checked missing = SaveBackup::ImportFromFile(restored, folder.Path() / "none.json");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.problem, Problem::Unreadable);
}

TEST(SaveBackup, ARestoreAskedForInTheGameWaitsForTheRelaunch) {
  PreferenceStoreMemory played;
  FillPlayedSave(played);
  PreferenceStoreMemory running;
  running.SetInt("Stage", 2);
  EXPECT_FALSE(SaveBackup::ApplyPendingRestore(running).ok);  // nothing asked for
  // Only parks the text: no store is passed in, and Stage stays 2 until ApplyPendingRestore writes
  // to one.
  SaveBackup::RestoreAtRelaunch(SaveBackup::Export(played));
  EXPECT_TRUE(SaveBackup::HasPendingRestore());
  EXPECT_EQ(running.GetInt("Stage"), 2);
  ASSERT_TRUE(SaveBackup::ApplyPendingRestore(running).ok);
  // A restore is used up once applied; otherwise the next launch would put the old save back over
  // newer progress.
  EXPECT_FALSE(SaveBackup::HasPendingRestore());
  EXPECT_EQ(SnapshotOf(running), SnapshotOf(played));
}

TEST(SaveBackup, TheDocumentsFolderFollowsTheDesktopsSetting) {
  TempFolder home;
  const auto set = [](const char* name, const std::string& value) {
    // An empty value unsets the variable, so the last three calls return a variable that was
    // absent to that state.
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  };
  // getenv returns null for an absent variable, and a std::string can't be built from null, so
  // absence is kept as empty text.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string savedDocs = std::getenv("XDG_DOCUMENTS_DIR") ? std::getenv("XDG_DOCUMENTS_DIR") : "";
  const std::string savedConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  set("HOME", home.Path().string());
  set("XDG_CONFIG_HOME", "");
  set("XDG_DOCUMENTS_DIR", "");
  // The weakest source: no variable and no user-dirs.dirs. The checks in this test are EXPECT
  // because a failed ASSERT would return before the environment is put back.
  EXPECT_EQ(SaveBackup::DocumentsFile(), home.Path() / "Documents" / "cuplora-save.json");
  std::filesystem::create_directories(home.Path() / ".config");
  // The unnamed stream dies at the end of the statement, which flushes and closes the file before
  // DocumentsFile reads it. $HOME is written literally and has to be expanded on reading.
  std::ofstream(home.Path() / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                             << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(SaveBackup::DocumentsFile(), home.Path() / "Dokumente" / "cuplora-save.json");
  set("XDG_DOCUMENTS_DIR", "/srv/papers");
  // The file still names Dokumente, so the variable outranks it.
  EXPECT_EQ(SaveBackup::DocumentsFile(), std::filesystem::path("/srv/papers/cuplora-save.json"));
  set("HOME", savedHome);
  set("XDG_DOCUMENTS_DIR", savedDocs);
  set("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
