#include "engine/store/PreferenceStore.h"

#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/DataFixture.h"
#include "engine/FaultyVfs.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/store/PreferenceStoreSqlite.h"

using namespace std::string_literals;

namespace {

// The answers of one SQL statement against a file as it lies on the disk: the file and its WAL
// copied aside and read there, as the next start (or a killed process's successor) would read
// them. An open store holds its file for itself, so no other connection reads it in place.
std::vector<std::string> Query(const std::filesystem::path& file, const char* sql) {
  TempFolder aside("cuplora-query");
  const auto copy = aside.Path() / file.filename();
  std::error_code ec;
  std::filesystem::copy_file(file, copy, ec);
  if (std::filesystem::exists(file.string() + "-wal")) std::filesystem::copy_file(file.string() + "-wal", copy.string() + "-wal", ec);
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const auto* t = sqlite3_column_text(s, c);
          row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        rows.push_back(row);
      }
      sqlite3_finalize(s);
    }
  }
  sqlite3_close(db);
  return rows;
}

// Finds the copies set aside from a damaged file by the marker in their names. Directory order is
// unspecified, hence the sort.
std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// One way of opening a store, so that the same checks can run over each implementation. The memory
// kind ignores the folder it is given.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path&)> open;
};
const StoreKind KINDS[] = {
    {"sqlite", [](const std::filesystem::path& dir) { return PreferenceStoreSqlite::Open(dir / "prefs.sqlite3"); }},
    {"memory", [](const std::filesystem::path&) { return std::make_unique<PreferenceStoreMemory>(); }},
};

// Both stores behave the same; keys are outside text (dates, names) and must never change the SQL.
TEST(PreferenceStore, BothStoresKeepIntsAndTextsApartAndExactly) {
  for (const auto& kind : KINDS) {
    // Both kinds run through the same lines, so a failure has to say which one it belongs to.
    SCOPED_TRACE(kind.name);
    TempFolder folder;
    auto store = kind.open(folder.Path());
    EXPECT_EQ(store->GetInt("absent", 7), 7);
    EXPECT_EQ(store->GetString("absent", "{}"), "{}");
    EXPECT_FALSE(store->HasKey("absent"));

    // Pasted into a statement, this key would end the string literal and drop the table. Reading
    // the value back under the same key shows that it was treated as plain text.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    // The s suffix keeps the literal's full length. Without it the string would end at the
    // embedded zero and the test would no longer cover text beyond one.
    const std::string text = "it's \"quoted\", 한국어, \n and a \0 zero"s;
    ASSERT_TRUE(store->SetInt("min", std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(store->SetInt("max", std::numeric_limits<int32_t>::max()));
    ASSERT_TRUE(store->SetString(hostile, text));
    ASSERT_TRUE(store->SetString("saved_challenge_2024-05-03 00:00:00", "{}"));
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetString(hostile), text);
    // Keys come back sorted, whatever the order of writing and whether they hold a number or a
    // text.
    EXPECT_EQ(store->Keys(),
              (std::vector<std::string>{"max", "min", "saved_challenge_2024-05-03 00:00:00", hostile}));

    // A number where text is expected and the other way round read as absent, logged once.
    LogCapture log;
    // Asked twice on purpose: both reads must give the fallback, while the count below allows a
    // single log line for the key.
    EXPECT_EQ(store->GetString("min", "fallback"), "fallback");
    EXPECT_EQ(store->GetString("min", "fallback"), "fallback");
    EXPECT_EQ(store->GetInt(hostile, -3), -3);
    EXPECT_EQ(log.Count("preference min"), 1);

    // Writing a text over a number replaces the type as well, so the key that just read as absent
    // text is readable again.
    ASSERT_TRUE(store->SetString("min", "now text"));
    EXPECT_EQ(store->GetString("min"), "now text");
    ASSERT_TRUE(store->DeleteKey("min"));
    EXPECT_FALSE(store->HasKey("min"));
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_TRUE(store->Keys().empty());
  }
}

TEST(PreferenceStoreSqlite, OneFileOneTableIntegersAsIntegersInWalMode) {
  TempFolder folder;
  const auto file = folder.Path() / "prefs.sqlite3";
  {
    auto store = PreferenceStoreSqlite::Open(file);
    // Tells a store backed by the file from the memory fallback, which would answer the same reads
    // without writing anything.
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("stage", 12);
    store->SetString("user_data", "{}");
    // Written at once: another connection sees the commit while this one is still open.
    EXPECT_EQ(Query(file, "SELECT key, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"stage|integer|12", "user_data|text|{}"}));
  }
  // WAL mode is recorded in the database file, so a fresh connection still reports it after the
  // store has closed.
  EXPECT_EQ(Query(file, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  // SQLite keeps the CREATE text as it was written, so even a change of spacing in the schema
  // fails here. The value column has no declared type, so SQLite does not convert what is stored:
  // 12 stays an integer and "135" stays text.
  EXPECT_EQ(Query(file, "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
            std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"});
  auto reopened = PreferenceStoreSqlite::Open(file);
  EXPECT_EQ(reopened->GetInt("stage"), 12);
  EXPECT_EQ(reopened->GetString("user_data"), "{}");
}

TEST(PreferenceStoreSqlite, ATransactionsWritesReachTheFileTogetherWhenTheOutermostEnds) {
  TempFolder folder;
  const auto file = folder.Path() / "prefs.sqlite3";
  auto store = PreferenceStoreSqlite::Open(file);
  // Committed on its own before the transaction, which gives the other connection a known old
  // value to see.
  store->SetInt("gold", 100);
  {
    PreferenceStore::Transaction outer(*store);
    store->SetInt("gold", 400);
    {
      PreferenceStore::Transaction inner(*store);
      store->SetString("claim", "135");
      // The inner scope is still open here, and its end must not commit: only the end of the outer
      // scope does.
      EXPECT_TRUE(store->InTransaction());
    }
    // Read back inside; another connection still sees only what was there before.
    EXPECT_EQ(store->GetInt("gold"), 400);
    EXPECT_EQ(store->GetString("claim"), "135");
    // The old 100 and no claim row: neither the outer write nor the one from the finished inner
    // scope is visible outside.
    EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"), std::vector<std::string>{"gold|100"});
  }
  EXPECT_FALSE(store->InTransaction());
  EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"claim|135", "gold|400"}));
  // After it, writes commit one by one again.
  store->SetInt("gold", 500);
  EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key = 'gold'"), std::vector<std::string>{"500"});
}

TEST(PreferenceStoreSqlite, ValuesOfOtherTypesReadAsAbsent) {
  TempFolder folder;
  const auto file = folder.Path() / "prefs.sqlite3";
  // Opening and dropping a store creates the file with its table, so that the raw connection below
  // has somewhere to insert.
  PreferenceStoreSqlite::Open(file).reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Puts in values that cannot be read as a 32-bit number or a text. 5000000000 is an integer to
  // SQLite but lies above the int32 limit of 2147483647, so it must read as absent rather than be
  // cut down.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('big', 5000000000), ('real', 1.5), ('blob', x'00ff'), ('ok', 3)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = PreferenceStoreSqlite::Open(file);
  LogCapture log;
  for (const char* key : {"big", "real", "blob"}) {
    EXPECT_EQ(store->GetInt(key, -1), -1) << key;
    EXPECT_EQ(store->GetString(key, "x"), "x") << key;
  }
  EXPECT_EQ(store->GetInt("ok"), 3);
  // The key was read once as a number and once as a text, yet the mismatch is reported a single
  // time.
  EXPECT_EQ(log.Count("preference big"), 1);
}

TEST(PreferenceStoreSqlite, ASecondDamageOnTheSameSecondGetsItsOwnName) {
  TempFolder folder;
  const auto file = folder.Path() / "prefs.sqlite3";
  // The clock stands still, so both rounds damage the file at the same second and a name built
  // from the time alone would collide.
  FixedClock clock(DateTime{2024, 5, 15, 9, 8, 7});
  ScopedClock scoped(clock);
  for (int round = 0; round < 2; ++round) {
    // The text lacks the header a SQLite file begins with. Truncating replaces whatever the
    // previous round left, and the temporary stream closes at the end of the statement, before the
    // store opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "garbage garbage garbage garbage garbage garbage";
    PreferenceStoreSqlite::Open(file).reset();
  }
  // Two files, so the second copy did not overwrite the first.
  EXPECT_EQ(KeptAside(folder.Path()).size(), 2u);
}

TEST(PreferenceStoreSqlite, AMissingFolderFallsBackToMemoryForThisRun) {
  TempFolder folder;
  LogCapture log;
  auto store = PreferenceStoreSqlite::Open(folder.Path() / "missing" / "prefs.sqlite3");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_EQ(store->Problem(), SaveProblem::Unavailable);
  // Success here means the value is held for this run, not that it is on disk; IsPersistent and
  // Problem tell the difference.
  EXPECT_TRUE(store->SetInt("stage", 4));
  EXPECT_EQ(store->GetInt("stage"), 4);
  EXPECT_TRUE(log.Contains("nothing more of this run is saved"));
  // The missing folder is not created along the way.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(PreferenceStore, CurrentOpensTheSaveInTheDataFolder) {
  TempFolder folder;
  DataDir::Set(folder.Path());
  // Drops any store an earlier test left installed, so that Current opens a new one in the folder
  // just set.
  PreferenceStore::Install(nullptr);
  PreferenceStore::Current().SetInt("launch_count", 1);
  // Drops the store again, so the value read below has to come from the file and not from memory.
  PreferenceStore::Install(nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "prefs.sqlite3"));
  EXPECT_EQ(PreferenceStore::Current().GetInt("launch_count"), 1);
  // Leaves no store on this test's folder for the tests that follow.
  PreferenceStore::Install(nullptr);
}

}  // namespace

// Writes of an open group are read back at once by the store, seen by no other reader of
// the file until the commit, and lost together when the store goes before committing (as a killed
// process's would be).
TEST(PreferenceStoreSqlite, ATransactionReachesTheFileWholeOrNotAtAll) {
  TempFolder folder;
  const auto file = folder.Path() / PreferenceStoreSqlite::FILE_NAME;
  {
    auto store = PreferenceStoreSqlite::Open(file);
    store->SetInt("gold", 100);
    // Opened without a matching end: the scope closes with the group still pending, and destroying
    // the store must discard it, not commit it.
    store->BeginGroup();
    store->SetString("claimed", "[1]");
    store->SetInt("gold", 600);
    EXPECT_EQ(store->GetInt("gold"), 600);
    EXPECT_EQ(store->GetString("claimed"), "[1]");
    EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key='gold'"), std::vector<std::string>{"100"});
    EXPECT_TRUE(Query(file, "SELECT value FROM prefs WHERE key='claimed'").empty());
  }  // gone without its commit
  {
    auto store = PreferenceStoreSqlite::Open(file);
    // Back to the value from before the group; 600 and the claim went together.
    EXPECT_EQ(store->GetInt("gold"), 100);
    EXPECT_FALSE(store->HasKey("claimed"));
    {
      PreferenceStore::Transaction outer(*store);
      store->SetString("claimed", "[1]");
      {
        PreferenceStore::Transaction inner(*store);
        store->SetInt("gold", 600);
      }
      // The inner scope joined the outer one: nothing reached the file yet.
      EXPECT_TRUE(Query(file, "SELECT value FROM prefs WHERE key='claimed'").empty());
    }
    EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key='claimed'"), std::vector<std::string>{"[1]"});
  }
  auto store = PreferenceStoreSqlite::Open(file);
  EXPECT_EQ(store->GetInt("gold"), 100 + 500);
  EXPECT_EQ(store->GetString("claimed"), "[1]");
}

// A disk that fills in the middle of a transaction: the store plays on in memory with every write
// of the transaction, and the file keeps none of them.
TEST(PreferenceStoreSqlite, ATransactionCutShortByAFullDiskGoesOnInMemoryWhole) {
  TempFolder folder;
  // Declared before the store, so it exists when Open asks for it by name and is destroyed after
  // the store.
  FaultyVfs vfs;
  const auto file = folder.Path() / PreferenceStoreSqlite::FILE_NAME;
  auto store = PreferenceStoreSqlite::Open(file, {.vfs = FaultyVfs::NAME});
  store->SetInt("gold", 100);
  {
    PreferenceStore::Transaction transaction(*store);
    store->SetString("claimed", "[1]");
    vfs.spaceLeft = 0;
    store->SetString("gold_log", std::string(256 * 1024, 'x'));  // more than the page cache holds back
    // Comes after the write that ran out of room, so it checks that the store still accepts writes
    // within the broken transaction.
    store->SetInt("gold", 600);
  }
  EXPECT_EQ(store->Problem(), SaveProblem::DiskFull);
  // Written before the disk filled: the move to memory must carry over earlier writes of the
  // transaction, not just those after the failure.
  EXPECT_EQ(store->GetString("claimed"), "[1]");
  EXPECT_EQ(store->GetInt("gold"), 600);
  EXPECT_EQ(store->GetString("gold_log").size(), 256u * 1024u);
  // The store goes before space returns, so what the next one reads was not written late, at
  // closing.
  store.reset();
  vfs.spaceLeft = -1;
  auto reopened = PreferenceStoreSqlite::Open(file);
  // The file still has the value committed before the transaction, while the running store had
  // already reached 600.
  EXPECT_EQ(reopened->GetInt("gold"), 100);
  EXPECT_FALSE(reopened->HasKey("claimed"));
}
