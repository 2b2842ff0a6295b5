#pragma once
// The save on disk: one SQLite file with one table prefs(key, value), an int32 stored as an SQLite
// integer and a text as text. WAL journal, one autocommit per setter, so a killed process keeps every
// write that returned and never leaves a torn file. Keys and values only ever travel as bound
// parameters. Loop thread only; one object per open file, closed when the object dies.

#include <filesystem>
#include <memory>

#include "engine/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

class PreferenceStoreSqlite : public PreferenceStore {
 public:
  static constexpr const char* FILE_NAME = "prefs.sqlite3";

  // Opens the file, creating it when missing. A file that is damaged or cannot be read is renamed
  // aside ("<name>.damaged-yyyyMMdd-HHmmss", its journal files with it), logged, and a fresh store is
  // created in its place. Never fails: when no file can be used at all (the folder is unwritable,
  // another program holds it locked) the store lives in memory for this run, and says so in the log.
  static std::unique_ptr<PreferenceStoreSqlite> Open(const std::filesystem::path& path);
  ~PreferenceStoreSqlite() override;
  PreferenceStoreSqlite(const PreferenceStoreSqlite&) = delete;
  PreferenceStoreSqlite& operator=(const PreferenceStoreSqlite&) = delete;

  std::optional<PreferenceValue> Get(std::string_view key) const override;
  bool Set(std::string_view key, const PreferenceValue& value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<std::string> Keys() const override;

  // False when the store fell back to memory (nothing of this run will be kept).
  bool IsPersistent() const { return m_persistent; }
  const std::filesystem::path& FilePath() const { return m_path; }
  // Where the last damaged file was put aside by Open, empty when none was.
  const std::filesystem::path& KeptAsidePath() const { return m_keptAside; }

 private:
  PreferenceStoreSqlite() = default;
  bool Write(sqlite3_stmt* statement, std::string_view key, const char* what);

  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_get = nullptr;
  sqlite3_stmt* m_set = nullptr;
  sqlite3_stmt* m_delete = nullptr;
  sqlite3_stmt* m_deleteAll = nullptr;
  sqlite3_stmt* m_keys = nullptr;
  bool m_persistent = false;
  std::filesystem::path m_path;
  std::filesystem::path m_keptAside;
  mutable std::set<std::string, std::less<>> m_reportedKeys;
};
