#pragma once
// Ways to damage a save's key index that the quick check does not see: the index of prefs made to
// lack a key's entry, to hold an entry for a key the table lacks, or a key held by two table rows.
// Each is made through SQLite itself (a spare index whose tree is swapped in for the key index's),
// so the file is otherwise sound: no page lost, quick_check still says "ok".

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace damaged_save {

inline sqlite3* Open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  return db;
}

inline void Exec(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = Open(file);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A key as an SQL literal (the test's own keys).
inline std::string Literal(const std::string& key) { return "'" + key + "'"; }

// The key index and the index "spare" trade their trees, then spare (holding the key index's old
// tree) is dropped, its pages freed as SQLite frees them.
inline void SwapInSpare(const std::filesystem::path& file) {
  sqlite3* db = Open(file);
  auto root = [&](const char* name) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    return page;
  };
  const int key = root("sqlite_autoindex_prefs_1"), spare = root("spare");
  sqlite3_close(db);
  ASSERT_TRUE(key > 0 && spare > 0);
  Exec(file, "PRAGMA writable_schema=ON;"
             "UPDATE sqlite_schema SET rootpage = " + std::to_string(spare) + " WHERE name = 'sqlite_autoindex_prefs_1';"
             "UPDATE sqlite_schema SET rootpage = " + std::to_string(key) + " WHERE name = 'spare';"
             "PRAGMA writable_schema=OFF;");
  Exec(file, "DROP INDEX spare");
}

// The key index lacks `key`'s entry: the key reads as absent, though its row is in the table.
inline void DropIndexEntry(const std::filesystem::path& file, const std::string& key) {
  Exec(file, "CREATE UNIQUE INDEX spare ON prefs(key) WHERE key <> " + Literal(key));
  SwapInSpare(file);
}

// `key`'s row is gone from the table while the key index keeps its entry.
inline void LeaveIndexEntry(const std::filesystem::path& file, const std::string& key) {
  Exec(file, "CREATE UNIQUE INDEX spare ON prefs(key)");
  // Told that it never held the key, spare keeps its entry when the row goes.
  Exec(file,
       "PRAGMA writable_schema=ON;"
       "UPDATE sqlite_schema SET sql = 'CREATE UNIQUE INDEX spare ON prefs(key) WHERE key <> ''" + key +
           "''' WHERE name = 'spare';"
           "PRAGMA writable_schema=OFF;");
  Exec(file, "DELETE FROM prefs WHERE key = " + Literal(key));
  SwapInSpare(file);
}

// `key` held by two rows: the index lost its entry and the key was written again, as a game that
// took the key for absent would (the new row after the old one).
inline void DuplicateRow(const std::filesystem::path& file, const std::string& key, const std::string& laterText) {
  DropIndexEntry(file, key);
  Exec(file, "INSERT INTO prefs(key, value) VALUES(" + Literal(key) + ", " + Literal(laterText) + ")");
}

// What PRAGMA quick_check says first.
inline std::string QuickCheck(const std::filesystem::path& file) {
  sqlite3* db = Open(file);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
  std::string answer = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return answer;
}

}  // namespace damaged_save
