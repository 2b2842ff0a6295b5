#pragma once
// The save on disk: one SQLite file with one table prefs(key, value), an int32 stored as an SQLite
// integer and a text as text. WAL journal, one autocommit per setter (one commit per Transaction), so a
// killed process keeps every write that returned and never leaves a torn file. Keys and values only ever travel as bound
// parameters. Loop thread only; one object per open file, closed when the object dies.
//
// A save is only ever put aside when SQLite reports its content damaged (corrupt, not a database, a
// failed integrity check, which also finds a key index that disagrees with its table, a prefs table
// of another shape), and then every row that still reads is copied into the fresh store first (of
// a key held by two rows, the later one). Any other failure, at the start or in the middle of a run (a
// read-only or unreadable file, a read-only folder, a full disk, another program holding the file,
// an I/O error, a folder at the file's name) leaves the file exactly as it is: the store copies the
// values it can read into memory, plays on there for the rest of the run and reports why through
// Problem(). Another program's write lock is waited for only a few milliseconds, so no frame waits.
// Once open, the store holds the file for itself until it closes (another connection gets
// SQLITE_BUSY), and keeps the WAL index in memory rather than in a mapped "-shm" file.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/PreferenceStore.h"

class PreferenceStoreSqlite : public PreferenceStore {
 public:
  static constexpr const char* FILE_NAME = "prefs.sqlite3";
  // The longest wait for another program's lock on the file, well inside one frame.
  static constexpr int BUSY_TIMEOUT_MS = 5;

  struct Options {
    std::string vfs;  // the SQLite VFS to open the file through; empty = the default one
  };

  // Opens the file, creating it when missing. Never fails: see above for what becomes of a file that
  // is damaged (renamed "<name>.damaged-yyyyMMdd-HHmmss", its journal files with it, after its rows
  // were salvaged) or cannot be used (left untouched; the store lives in memory for this run).
  static std::unique_ptr<PreferenceStoreSqlite> Open(const std::filesystem::path& path, const Options& options);
  static std::unique_ptr<PreferenceStoreSqlite> Open(const std::filesystem::path& path) { return Open(path, {}); }
  ~PreferenceStoreSqlite() override;
  PreferenceStoreSqlite(const PreferenceStoreSqlite&) = delete;
  PreferenceStoreSqlite& operator=(const PreferenceStoreSqlite&) = delete;

  std::optional<PreferenceValue> Get(std::string_view key) const override;
  bool Set(std::string_view key, const PreferenceValue& value) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<std::string> Keys() const override;
  SaveProblem Problem() const override;
  bool Repaired() const override;
  bool BeginGroup() override;
  bool CommitGroup() override;

  // False once the store plays on in memory (nothing more of this run will be kept).
  bool IsPersistent() const;
  const std::filesystem::path& FilePath() const;
  // Where the last damaged file was put aside, empty when none was.
  const std::filesystem::path& KeptAsidePath() const;
  // How many rows of that file were copied into the fresh store (0 when none was put aside).
  int SalvagedRows() const;

 private:
  struct Impl;
  PreferenceStoreSqlite();
  std::unique_ptr<Impl> m_impl;  // all state; reads may change it (a read can find the file gone bad)
};
