// The save in every state a player's disk can leave it in. A file that cannot be used right now is
// left exactly as it was while the game plays on in memory with what could be read, and says why; a
// damaged file is put aside only after every row that still reads went into the fresh store. Either
// way nothing that was valid is lost.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/DataFixture.h"
#include "engine/DamagedSave.h"
#include "engine/FaultyVfs.h"
#include "engine/Unprivileged.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStoreSqlite.h"

namespace fs = std::filesystem;

namespace {

using Save = std::map<std::string, PreferenceValue>;

// A player's save: both kinds of value, and rows enough for a table of many pages.
const Save& ValidSave() {
  static const Save save = [] {
    Save s{{"stage", 57}, {"gold", 12345}, {"user_data", std::string(R"({"gold":12345,"items":[3,1,4]})")}};
    for (int i = 0; i < 900; ++i) {
      const std::string key = fmt::format("row_{:04}", i);
      if (i % 2)
        s[key] = PreferenceValue(i * 7);
      else
        s[key] = PreferenceValue(std::string(48, static_cast<char>('a' + i % 26)));
    }
    return s;
  }();
  return save;
}

void WriteSave(const fs::path& file, const Save& save) {
  auto store = PreferenceStoreSqlite::Open(file);
  ASSERT_TRUE(store->IsPersistent());
  for (const auto& [key, value] : save) ASSERT_TRUE(store->Set(key, value));
}

Save ReadAll(const PreferenceStore& store) {
  Save read;
  for (const auto& key : store.Keys())
    if (auto value = store.Get(key)) read[key] = *value;
  return read;
}

// What lies at a path: a file's bytes, a folder's names and contents.
std::string Snapshot(const fs::path& path) {
  if (fs::is_directory(path)) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(path)) entries[entry.path().filename()] = Snapshot(entry.path());
    std::string out = "folder:";
    for (const auto& [name, content] : entries) out += name + "=" + content + ";";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<unreadable>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Files in the folder whose names hold the fragment (".damaged-", ".salvage").
int CountNamed(const fs::path& folder, const std::string& fragment) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(fragment) != std::string::npos) ++n;
  return n;
}

sqlite3* OpenPlain(const fs::path& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  return db;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
}

// The pages of one table or index (b-tree order) with their cell counts, from SQLite's page statistics.
std::vector<std::pair<int, int>> Pages(const fs::path& file, const std::string& name, const char* type) {
  sqlite3* db = OpenPlain(file);
  sqlite3_stmt* s = nullptr;
  std::vector<std::pair<int, int>> pages;
  const std::string sql =
      "SELECT pageno, ncell FROM dbstat WHERE name = ?1 AND (?2 = '' OR pagetype = ?2) ORDER BY path";
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, type, -1, SQLITE_STATIC);
  while (sqlite3_step(s) == SQLITE_ROW) pages.emplace_back(sqlite3_column_int(s, 0), sqlite3_column_int(s, 1));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return pages;
}

void Garble(const fs::path& file, int page) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
  f << std::string(4096, '\x5a');
}

class SaveStates : public ::testing::Test {
 protected:
  void SetUp() override { WriteSave(m_file, ValidSave()); }
  // The folder as the fixture began it, for the next case of a table.
  void Fresh() {
    std::error_code ec;
    fs::permissions(m_folder.Path(), fs::perms(0755), ec);
    for (const auto& entry : fs::directory_iterator(m_folder.Path())) fs::remove_all(entry.path());
    WriteSave(m_file, ValidSave());
  }

  TempFolder m_folder;
  const fs::path m_file = m_folder.Path() / PreferenceStoreSqlite::FILE_NAME;
  FixedClock m_clock{DateTime{2024, 5, 15, 9, 8, 7}};
  ScopedClock m_scopedClock{m_clock};
};

// One way the save cannot be used. `prepare` makes what must be kept (before it is looked at),
// `impose` the condition, `lift` ends it again.
struct Unusable {
  const char* name;
  bool asUser;  // file modes must hold: runs as an ordinary user
  SaveProblem problem;
  enum { ALL, NONE, SOME } read;  // the values the run starts from
  std::function<void(const fs::path& file, FaultyVfs&)> prepare, impose, lift;
};

TEST_F(SaveStates, ASaveThatCannotBeUsedIsLeftAsItIsWhileTheGamePlaysOnInMemory) {
  sqlite3* foreign = nullptr;
  const auto nothing = [](const fs::path&, FaultyVfs&) {};
  const auto mode = [](const fs::path& path, fs::perms perms) { fs::permissions(path, perms); };
  const Unusable cases[] = {
      {"read-only file", true, SaveProblem::ReadOnlyFile, Unusable::ALL, nothing,
       [&](const fs::path& file, FaultyVfs&) { mode(file, fs::perms(0444)); },
       [&](const fs::path& file, FaultyVfs&) { mode(file, fs::perms(0644)); }},
      {"unreadable file", true, SaveProblem::UnreadableFile, Unusable::NONE, nothing,
       [&](const fs::path& file, FaultyVfs&) { mode(file, fs::perms::none); },
       [&](const fs::path& file, FaultyVfs&) { mode(file, fs::perms(0644)); }},
      {"read-only folder", true, SaveProblem::ReadOnlyFolder, Unusable::ALL, nothing,
       [&](const fs::path& file, FaultyVfs&) { mode(file.parent_path(), fs::perms(0555)); },
       [&](const fs::path& file, FaultyVfs&) { mode(file.parent_path(), fs::perms(0755)); }},
      {"full disk", false, SaveProblem::DiskFull, Unusable::ALL, nothing,
       [](const fs::path&, FaultyVfs& vfs) { vfs.spaceLeft = 0; }, nothing},
      {"foreign writer", false, SaveProblem::InUse, Unusable::ALL, nothing,
       [&](const fs::path& file, FaultyVfs&) {
         foreign = OpenPlain(file);
         Exec(foreign, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('foreign', 1)");
       },
       [&](const fs::path&, FaultyVfs&) {
         Exec(foreign, "ROLLBACK");
         sqlite3_close(foreign);
       }},
      {"disk error", false, SaveProblem::DiskError, Unusable::SOME, nothing,
       [](const fs::path&, FaultyVfs& vfs) { vfs.failReadsFrom = 4096 * 12; }, nothing},
      {"a folder in its place", false, SaveProblem::NotAFile, Unusable::NONE,
       [](const fs::path& file, FaultyVfs&) {
         fs::remove(file);
         fs::create_directory(file);
         std::ofstream(file / "notes.txt") << "the player's own";
       },
       nothing, nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    auto body = [&] {
      FaultyVfs vfs;
      c.prepare(m_file, vfs);
      const std::string before = Snapshot(m_file);
      c.impose(m_file, vfs);
      {
        LogCapture log;
        auto store = PreferenceStoreSqlite::Open(m_file, {FaultyVfs::NAME});
        // The start-up writes of the game, and play.
        store->SetInt("launch_count", 1);
        store->SetString("FirstOpen", "638509536000000000");
        EXPECT_EQ(store->Problem(), c.problem) << SaveProblemText(store->Problem());
        EXPECT_FALSE(store->IsPersistent());
        Save read = ReadAll(*store);
        read.erase("launch_count");
        read.erase("FirstOpen");
        if (c.read == Unusable::ALL) {
          EXPECT_EQ(read, ValidSave());
        } else if (c.read == Unusable::NONE) {
          EXPECT_TRUE(read.empty()) << read.size();
        }
        for (const auto& [key, value] : read) EXPECT_EQ(ValidSave().at(key), value) << key;  // nothing invented
        // Play goes on: every write reads back.
        EXPECT_TRUE(store->SetInt("stage", 99));
        EXPECT_TRUE(store->DeleteKey("gold"));
        EXPECT_EQ(store->GetInt("stage"), 99);
        EXPECT_FALSE(store->HasKey("gold"));
        EXPECT_EQ(store->GetInt("launch_count"), 1);
        EXPECT_TRUE(log.Contains("playing on in memory"));
        // Another program's lock is never waited for longer than part of one frame.
        EXPECT_LE(vfs.sleptMicroseconds, 1000 * PreferenceStoreSqlite::BUSY_TIMEOUT_MS);
      }
      c.lift(m_file, vfs);
      EXPECT_TRUE(Snapshot(m_file) == before) << "the save was changed";
      EXPECT_EQ(CountNamed(m_folder.Path(), ".damaged-"), 0);
      EXPECT_EQ(CountNamed(m_folder.Path(), ".salvage"), 0);
      // With the trouble gone, the next start has the whole save back, and nothing of the run.
      auto next = PreferenceStoreSqlite::Open(m_file);
      if (c.problem == SaveProblem::NotAFile) {
        EXPECT_EQ(next->Problem(), SaveProblem::NotAFile);
      } else {
        EXPECT_EQ(ReadAll(*next), ValidSave());
        EXPECT_TRUE(next->SetInt("stage", 100));
        EXPECT_TRUE(next->IsPersistent()) << SaveProblemText(next->Problem());
      }
    };
    if (c.asUser)
      unprivileged::Run(m_folder.Path(), body);
    else
      body();
  }
}

// One kind of damage. `expected` is what the fresh store must hold afterwards.
struct Damage {
  const char* name;
  std::function<Save(const fs::path& file)> damage;
};

TEST_F(SaveStates, ADamagedSaveIsKeptAsideAfterEveryRowThatStillReadsWentIntoTheFreshStore) {
  const Damage cases[] = {
      {"damaged index",
       [](const fs::path& file) {
         const auto pages = Pages(file, "sqlite_autoindex_prefs_1", "");
         EXPECT_GT(pages.size(), 2u);
         for (const auto& [page, cells] : pages) Garble(file, page);
         return ValidSave();
       }},
      {"damaged table pages",
       [](const fs::path& file) {
         // Two leaves in the middle go; the rows on them are lost, every other row is not.
         const auto leaves = Pages(file, "prefs", "leaf");
         EXPECT_GT(leaves.size(), 6u);
         std::vector<std::string> keys;
         for (const auto& [key, value] : ValidSave()) keys.push_back(key);  // (written in key order)
         Save expected = ValidSave();
         size_t first = 0;
         for (size_t i = 0; i < leaves.size(); ++i) {
           if (i == leaves.size() / 3 || i == leaves.size() / 2) {
             Garble(file, leaves[i].first);
             for (int k = 0; k < leaves[i].second; ++k) expected.erase(keys[first + k]);
           }
           first += leaves[i].second;
         }
         EXPECT_EQ(first, ValidSave().size());
         return expected;
       }},
      {"a table without its primary key",
       [](const fs::path& file) {
         fs::remove(file);
         sqlite3* db = OpenPlain(file);
         Exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT NOT NULL, value NOT NULL)");
         Exec(db, "INSERT INTO prefs VALUES('stage', 1)");  // an older copy of a key: the later row counts
         sqlite3_stmt* insert = nullptr;
         sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES(?1, ?2)", -1, &insert, nullptr);
         for (const auto& [key, value] : ValidSave()) {
           sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
           if (const auto* number = std::get_if<int32_t>(&value))
             sqlite3_bind_int(insert, 2, *number);
           else
             sqlite3_bind_text(insert, 2, std::get<std::string>(value).c_str(), -1, SQLITE_TRANSIENT);
           EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
           sqlite3_reset(insert);
         }
         sqlite3_finalize(insert);
         sqlite3_close(db);
         return ValidSave();
       }},
      // The key index out of step with its table, which the quick check does not see.
      {"an index entry missing",
       [](const fs::path& file) {
         damaged_save::DropIndexEntry(file, "user_data");
         EXPECT_EQ(damaged_save::QuickCheck(file), "ok");
         return ValidSave();
       }},
      {"an extra index entry",
       [](const fs::path& file) {
         damaged_save::LeaveIndexEntry(file, "gold");
         EXPECT_EQ(damaged_save::QuickCheck(file), "ok");
         Save expected = ValidSave();
         expected.erase("gold");
         return expected;
       }},
      {"a duplicate key row",
       [](const fs::path& file) {
         damaged_save::DuplicateRow(file, "user_data", R"({"gold":100})");
         EXPECT_EQ(damaged_save::QuickCheck(file), "ok");
         Save expected = ValidSave();
         expected["user_data"] = std::string(R"({"gold":100})");  // the later row counts
         return expected;
       }},
      {"not a database",
       [](const fs::path& file) {
         std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
         return Save{};
       }},
      {"a prefs table of another shape",
       [](const fs::path& file) {
         fs::remove(file);
         sqlite3* db = OpenPlain(file);
         Exec(db, "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('stage')");
         sqlite3_close(db);
         return Save{};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const Save expected = c.damage(m_file);
    const std::string damaged = Snapshot(m_file);

    LogCapture log;
    auto store = PreferenceStoreSqlite::Open(m_file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Problem(), SaveProblem::None);
    EXPECT_TRUE(store->Repaired());
    EXPECT_EQ(store->KeptAsidePath(), m_file.string() + ".damaged-20240515-090807");
    EXPECT_TRUE(Snapshot(store->KeptAsidePath()) == damaged) << "the damaged file was changed";
    EXPECT_EQ(store->SalvagedRows(), static_cast<int>(expected.size()));
    EXPECT_EQ(ReadAll(*store), expected);
    EXPECT_TRUE(log.Contains(fmt::format("{} of its rows saved into a fresh store", expected.size())));
    EXPECT_TRUE(store->SetInt("stage", 58));
    store.reset();
    sqlite3* db = OpenPlain(m_file);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    EXPECT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);

    // The salvage is on the disk: the next start reads it without another repair.
    auto next = PreferenceStoreSqlite::Open(m_file);
    EXPECT_TRUE(next->KeptAsidePath().empty());
    EXPECT_FALSE(next->Repaired());
    EXPECT_EQ(next->GetInt("stage"), 58);
    EXPECT_EQ(ReadAll(*next).size(), expected.size() + (expected.count("stage") ? 0 : 1));
    EXPECT_EQ(CountNamed(m_folder.Path(), ".damaged-"), 1);
    EXPECT_EQ(CountNamed(m_folder.Path(), ".salvage"), 0);
  }
}

// A start that ended after the damaged file was put aside and before the salvage took its place:
// the next start takes the salvage as the save.
TEST_F(SaveStates, ASalvageLeftWithoutASaveIsTakenAsTheSave) {
  fs::rename(m_file, m_file.string() + ".damaged-20240515-090807");
  WriteSave(m_file.string() + ".salvage", ValidSave());
  auto store = PreferenceStoreSqlite::Open(m_file);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(ReadAll(*store), ValidSave());
  EXPECT_EQ(CountNamed(m_folder.Path(), ".salvage"), 0);
}

// Salvage needs room too: without it the damaged file stays where it is, and the run plays on with
// the rows that read.
TEST_F(SaveStates, ADamagedSaveOnAFullDiskStaysInPlaceAndItsRowsArePlayedOnInMemory) {
  for (const auto& [page, cells] : Pages(m_file, "sqlite_autoindex_prefs_1", "")) Garble(m_file, page);
  const std::string damaged = Snapshot(m_file);
  FaultyVfs vfs;
  vfs.spaceLeft = 0;
  auto store = PreferenceStoreSqlite::Open(m_file, {FaultyVfs::NAME});
  EXPECT_EQ(store->Problem(), SaveProblem::DiskFull);
  EXPECT_EQ(ReadAll(*store), ValidSave());
  EXPECT_TRUE(store->KeptAsidePath().empty());
  store.reset();
  EXPECT_TRUE(Snapshot(m_file) == damaged);
  EXPECT_EQ(CountNamed(m_folder.Path(), ".damaged-"), 0);
  EXPECT_EQ(CountNamed(m_folder.Path(), ".salvage"), 0);
  // With room again, the next start salvages every row.
  auto next = PreferenceStoreSqlite::Open(m_file);
  EXPECT_EQ(ReadAll(*next), ValidSave());
  EXPECT_EQ(next->SalvagedRows(), static_cast<int>(ValidSave().size()));
}

// The first start on a full disk has nothing to keep, and leaves no empty file that a later start
// would take for a save.
TEST(PreferenceStoreFullDisk, AFirstStartOnAFullDiskLeavesNoEmptySaveBehind) {
  TempFolder folder;
  FaultyVfs vfs;
  vfs.spaceLeft = 0;
  {
    auto store = PreferenceStoreSqlite::Open(folder.Path() / PreferenceStoreSqlite::FILE_NAME, {FaultyVfs::NAME});
    EXPECT_EQ(store->Problem(), SaveProblem::DiskFull);
    EXPECT_TRUE(store->SetInt("stage", 2));
    EXPECT_EQ(store->GetInt("stage"), 2);
  }
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

// A disk with a few kilobytes left and blocks smaller than a page: a shared-memory WAL index would
// fault (SIGBUS) the moment SQLite stored into a page of it that has no block. The store maps no
// shared memory, so the disk filling is a write that fails, and the game plays on in memory. Run in
// a child process, which such a fault kills.
TEST_F(SaveStates, ANearlyFullDiskIsAFailedWriteNotACrash) {
  enum Exit { PLAYED_ON = 0, NOT_OPENED = 2, NEVER_FULL = 3, LOST_A_VALUE = 4, MAPPED_SHARED_MEMORY = 5 };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int exit = PLAYED_ON;
    {
      FaultyVfs vfs;
      vfs.shmWithoutBlocks = true;
      vfs.spaceLeft = 30 * 1024;
      auto store = PreferenceStoreSqlite::Open(m_file, {FaultyVfs::NAME});
      if (!store->IsPersistent() || !store->SetInt("launch_count", 1)) exit = NOT_OPENED;
      for (int i = 0; i < 200 && store->Problem() == SaveProblem::None; ++i)
        store->SetString(fmt::format("play_{:03}", i), std::string(1000, 'p'));
      if (exit == PLAYED_ON && store->Problem() != SaveProblem::DiskFull) exit = NEVER_FULL;
      if (exit == PLAYED_ON && (store->GetInt("launch_count") != 1 || store->GetInt("stage") != 57)) exit = LOST_A_VALUE;
      if (exit == PLAYED_ON && vfs.shmMaps != 0) exit = MAPPED_SHARED_MEMORY;
    }
    _exit(exit);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), PLAYED_ON);
  // What was written before the disk filled is in the save, with all that was there.
  auto next = PreferenceStoreSqlite::Open(m_file);
  EXPECT_EQ(next->GetInt("launch_count"), 1);
  Save read = ReadAll(*next);
  for (const auto& [key, value] : ValidSave()) EXPECT_EQ(read[key], value) << key;
}

// Another program cannot take the file during a run: the store holds it from its start, so the
// program is refused and every write of the run reaches the save.
TEST_F(SaveStates, AnotherProgramCannotTakeTheFileDuringARun) {
  FaultyVfs vfs;
  auto store = PreferenceStoreSqlite::Open(m_file, {FaultyVfs::NAME});
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->SetInt("stage", 58));
  sqlite3* foreign = OpenPlain(m_file);
  EXPECT_EQ(sqlite3_exec(foreign, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
  EXPECT_EQ(sqlite3_exec(foreign, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
  sqlite3_close(foreign);
  EXPECT_TRUE(store->SetInt("stage", 59));
  EXPECT_TRUE(store->SetInt("gold", 1));
  EXPECT_EQ(store->Problem(), SaveProblem::None);
  store.reset();
  Save expected = ValidSave();
  expected["stage"] = 59;
  expected["gold"] = 1;
  EXPECT_EQ(ReadAll(*PreferenceStoreSqlite::Open(m_file)), expected);
}

// A disk that fills during a run: the writes that reached the file stay there, the run goes on in
// memory from the values it had.
TEST_F(SaveStates, TroubleInTheMiddleOfARunKeepsWhatWasWrittenAndPlaysOnFromIt) {
  struct Case {
    const char* name;
    SaveProblem problem;
    std::function<void(FaultyVfs&)> begin, end;
  };
  const Case cases[] = {
      {"the disk fills", SaveProblem::DiskFull, [](FaultyVfs& vfs) { vfs.spaceLeft = 0; }, [](FaultyVfs&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    FaultyVfs vfs;
    {
      auto store = PreferenceStoreSqlite::Open(m_file, {FaultyVfs::NAME});
      ASSERT_TRUE(store->IsPersistent());
      EXPECT_TRUE(store->SetInt("stage", 58));
      c.begin(vfs);
      EXPECT_EQ(store->Problem(), SaveProblem::None);  // nothing is known before the next write
      EXPECT_TRUE(store->SetInt("stage", 59));
      EXPECT_EQ(store->Problem(), c.problem);
      EXPECT_TRUE(store->SetInt("gold", 1));
      EXPECT_EQ(store->GetInt("stage"), 59);
      EXPECT_EQ(store->GetInt("gold"), 1);
      EXPECT_EQ(store->GetString("user_data"), std::get<std::string>(ValidSave().at("user_data")));
      EXPECT_EQ(store->Keys().size(), ValidSave().size());
      EXPECT_LE(vfs.sleptMicroseconds, 1000 * PreferenceStoreSqlite::BUSY_TIMEOUT_MS);
      c.end(vfs);
    }
    Save expected = ValidSave();
    expected["stage"] = 58;
    auto next = PreferenceStoreSqlite::Open(m_file);
    EXPECT_EQ(ReadAll(*next), expected);
  }
}

}  // namespace
