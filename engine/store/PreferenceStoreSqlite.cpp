#include "engine/store/PreferenceStoreSqlite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <limits>
#include <map>
#include <system_error>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "engine/base/Clock.h"
#include "engine/store/PreferenceStoreMemory.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* SQL_GET = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* SQL_SET =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* SQL_DELETE = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* SQL_DELETE_ALL = "DELETE FROM prefs";
constexpr const char* SQL_KEYS = "SELECT key FROM prefs ORDER BY key";
constexpr const char* SQL_CREATE = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// Salvage reads the table itself, never an index (a damaged index is the commonest damage), in rowid
// order so that it can step over pages that do not read.
constexpr const char* SQL_SCAN_BY_ROWID =
    "SELECT rowid, key, value FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid";
constexpr const char* SQL_SCAN = "SELECT NULL, key, value FROM prefs";
constexpr const char* SQL_SALVAGE_INSERT = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)";
constexpr const char* SIDE_FILES[] = {"-wal", "-shm", "-journal"};
constexpr const char* SALVAGE_SUFFIX = ".salvage";

enum Sql { GET, SET, DELETE, DELETE_ALL, KEYS, STATEMENT_COUNT };

bool IsDamage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

// Failures of one statement that say nothing about the file (a value too big, a misuse).
bool IsRefusal(int code) {
  switch (code & 0xff) {
    case SQLITE_TOOBIG:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_MISUSE:
      return true;
    default:
      return false;
  }
}

// SQLite's message for a failure, with the name of its code when that says more.
std::string Describe(sqlite3* db, int rc) {
  const std::string code = sqlite3_errstr(rc);
  const std::string message = db ? sqlite3_errmsg(db) : code;
  return message == code ? message : fmt::format("{} ({})", message, code);
}

struct StatementFree {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFree>;
struct ValueFree {
  void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using ValuePtr = std::unique_ptr<sqlite3_value, ValueFree>;

// One row as it was read, its value of whatever type it held.
struct StoredRow {
  std::string key;
  ValuePtr value;
};

struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* statements[STATEMENT_COUNT] = {};
  int code = SQLITE_OK;  // of the last failure
  std::string error;

  ~Connection() { Close(); }
  void Close() {
    for (auto*& s : statements) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }
  std::string Message(int rc) const { return Describe(db, rc); }
};

// Runs a statement without parameters and returns the first column of each row.
int Rows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(raw, 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether prefs is missing, ours (key TEXT PRIMARY KEY, value) or of another shape.
enum class Shape { Missing, Ours, Other };
int ReadShape(sqlite3* db, Shape& shape) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) return rc;
  int columns = 0;
  bool key = false, value = false;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    ++columns;
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    const int primary = sqlite3_column_int(raw, 5);
    if (name == "key" && primary == 1) key = true;
    if (name == "value" && primary == 0) value = true;
  }
  if (rc != SQLITE_DONE) return rc;
  shape = columns == 0 ? Shape::Missing : (columns == 2 && key && value ? Shape::Ours : Shape::Other);
  return SQLITE_OK;
}

enum class Outcome { Ok, Damaged, Failed };

// Opens `name` as the store on `c`. Damaged: the content is not a usable store; Failed: it could not
// be opened for writing, `c.code` says why. `c.db` stays open either way, for reading what it can.
Outcome TryOpen(const std::string& name, const std::string& vfs, Connection& c) {
  c.Close();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(name.c_str(), &c.db, flags, vfs.empty() ? nullptr : vfs.c_str());
  auto fail = [&](int code) {
    c.code = code;
    c.error = c.Message(code);
    return IsDamage(code) ? Outcome::Damaged : Outcome::Failed;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, PreferenceStoreSqlite::BUSY_TIMEOUT_MS);
  // A file the process may not write is opened read-only without a word.
  if (sqlite3_db_readonly(c.db, "main") == 1) {
    c.code = SQLITE_READONLY;
    c.error = "opened read-only";
    return Outcome::Failed;
  }
  // The file is held for the whole run, set before the first access (a WAL file already there is
  // opened by the check below): so the WAL index lives in this process's heap and no shared-memory
  // file is mapped. That map is what a nearly full disk breaks: pages of the "-shm" file that have
  // no disk block yet fault (SIGBUS) when SQLite stores into them, where a write to a file fails
  // with SQLITE_FULL and plays on in memory. The data folder's lock keeps a second game out anyway.
  if ((rc = sqlite3_exec(c.db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc);

  // Checked before anything is written, so that a damaged file is put aside as it was found. The
  // full check, not the quick one: a key index that lacks a row (or holds one too many) passes the
  // quick check, and then a key reads as absent and the next write of it adds a second row. The
  // save is small, so reading every index against its table costs little at the start.
  std::vector<std::string> rows;
  if ((rc = Rows(c.db, "PRAGMA integrity_check", rows)) != SQLITE_OK) return fail(rc);
  if (rows.size() != 1 || rows[0] != "ok") {
    c.code = SQLITE_CORRUPT;
    c.error = rows.empty() ? "integrity_check gave no answer" : "integrity_check: " + rows[0];
    return Outcome::Damaged;
  }
  Shape shape = Shape::Missing;
  if ((rc = ReadShape(c.db, shape)) != SQLITE_OK) return fail(rc);
  if (shape == Shape::Other) {
    c.code = SQLITE_CORRUPT;
    c.error = "a prefs table of another shape";
    return Outcome::Damaged;
  }
  rows.clear();
  if ((rc = Rows(c.db, "PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return fail(rc);
  if (rows.empty() || rows[0] != "wal")
    spdlog::error("preference store {} runs without WAL journal ({})", name, rows.empty() ? "?" : rows[0]);
  // In WAL mode NORMAL keeps every commit across a killed process; only a power cut may roll back the
  // newest commits, and never tears the file.
  if ((rc = sqlite3_exec(c.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(c.db, SQL_CREATE, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  const char* sql[STATEMENT_COUNT] = {SQL_GET, SQL_SET, SQL_DELETE, SQL_DELETE_ALL, SQL_KEYS};
  for (int i = 0; i < STATEMENT_COUNT; ++i) {
    if ((rc = sqlite3_prepare_v3(c.db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &c.statements[i], nullptr)) != SQLITE_OK)
      return fail(rc);
  }
  return Outcome::Ok;
}

// Every row of prefs that still reads. `complete` when the whole table read without an error.
struct ReadResult {
  std::vector<StoredRow> rows;
  bool complete = false;
};

void TakeRow(sqlite3_stmt* s, std::vector<StoredRow>& rows) {
  // The store's own rows never hold NULL; a foreign table's may, and those are nothing to keep.
  if (sqlite3_column_type(s, 1) == SQLITE_NULL || sqlite3_column_type(s, 2) == SQLITE_NULL) return;
  const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  rows.push_back({std::string(key, static_cast<size_t>(sqlite3_column_bytes(s, 1))),
                  ValuePtr(sqlite3_value_dup(sqlite3_column_value(s, 2)))});
  if (!rows.back().value) rows.pop_back();  // out of memory for this one
}

// A page that does not read (damage, an I/O error) is stepped over: from the last row read, starts
// further on are tried at doubling distances until one reads, then the gap is halved back to the
// first start that reads, which is the first row after the bad page.
ReadResult ReadRows(sqlite3* db) {
  ReadResult result;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, SQL_SCAN_BY_ROWID, -1, &raw, nullptr) != SQLITE_OK) {
    // A table without rowids: one pass, as far as it reads.
    if (sqlite3_prepare_v2(db, SQL_SCAN, -1, &raw, nullptr) != SQLITE_OK) return result;
    StatementPtr scan(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) TakeRow(raw, result.rows);
    result.complete = rc == SQLITE_DONE;
    return result;
  }
  StatementPtr scan(raw);
  auto start = [&](sqlite3_int64 from) {
    sqlite3_reset(raw);
    sqlite3_bind_int64(raw, 1, from);
    return sqlite3_step(raw);
  };
  auto readable = [](int rc) { return rc == SQLITE_ROW || rc == SQLITE_DONE; };
  constexpr sqlite3_int64 LAST = std::numeric_limits<sqlite3_int64>::max();

  sqlite3_int64 from = std::numeric_limits<sqlite3_int64>::min();
  result.complete = true;
  for (;;) {
    int rc = start(from);
    bool end = false;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(raw)) {
      TakeRow(raw, result.rows);
      const sqlite3_int64 rowid = sqlite3_column_int64(raw, 0);
      end = rowid == LAST;
      from = end ? LAST : rowid + 1;
    }
    if (rc == SQLITE_DONE || end) break;
    result.complete = false;
    const int kind = rc & 0xff;
    if (kind != SQLITE_CORRUPT && kind != SQLITE_NOTADB && kind != SQLITE_IOERR) break;  // busy, no memory: stop
    // Rowids are positive: before the first row, the search starts at 1.
    if (from < 1) {
      if (readable(start(1))) {
        from = 1;
        continue;
      }
      from = 1;
    }
    sqlite3_int64 bad = from, good = 0;
    bool found = false;
    for (sqlite3_int64 step = 1; from <= LAST - step; step *= 2) {
      if (readable(start(from + step))) {
        good = from + step;
        found = true;
        break;
      }
      bad = from + step;
      if (step > LAST / 2) break;
    }
    if (!found) break;
    while (good - bad > 1) {
      const sqlite3_int64 middle = bad + (good - bad) / 2;
      (readable(start(middle)) ? good : bad) = middle;
    }
    from = good;
  }
  return result;
}

// Opens the file for reading only; `immutable` reads the file as it lies, without its journal files
// or any lock (for a folder in which they cannot be made).
sqlite3* OpenReadOnly(const fs::path& path, const std::string& vfs, bool immutable) {
  std::string name = path.string();
  int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
  if (immutable) {
    std::string uri = "file:";
    for (const unsigned char ch : name) {
      if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~')
        uri += static_cast<char>(ch);
      else
        uri += fmt::format("%{:02X}", ch);
    }
    name = uri + "?immutable=1";
    flags |= SQLITE_OPEN_URI;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name.c_str(), &db, flags, vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, PreferenceStoreSqlite::BUSY_TIMEOUT_MS);
  return db;
}

bool Accessible(const fs::path& path, int mode) { return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0; }

// Why a file cannot be used, from SQLite's answer and what lies on the disk.
SaveProblem Classify(int code, const fs::path& path) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SaveProblem::InUse;
    case SQLITE_FULL:
      return SaveProblem::DiskFull;
    case SQLITE_NOMEM:
      return SaveProblem::Unavailable;
    default:
      break;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) return SaveProblem::NotAFile;
  if (fs::exists(status)) {
    if (!Accessible(path, R_OK)) return SaveProblem::UnreadableFile;
    if (!Accessible(path, W_OK)) return SaveProblem::ReadOnlyFile;
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return SaveProblem::Unavailable;
  if (!Accessible(folder, W_OK | X_OK)) return SaveProblem::ReadOnlyFolder;
  for (const char* suffix : SIDE_FILES) {
    const fs::path side = path.string() + suffix;
    if (fs::exists(side, ec) && !Accessible(side, R_OK | W_OK)) return SaveProblem::ReadOnlyFile;
  }
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return SaveProblem::ReadOnlyFile;
    case SQLITE_IOERR:
      return SaveProblem::DiskError;
    default:
      return SaveProblem::Unavailable;
  }
}

void RemoveWithSideFiles(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  for (const char* suffix : SIDE_FILES) fs::remove(path.string() + suffix, ec);
}

// Writes the rows into a new store file at `path` (journal DELETE, so it is one closed file when
// this returns). SQLITE_OK or why not.
int WriteRows(const fs::path& path, const std::string& vfs, const std::vector<StoredRow>& rows, std::string& error) {
  Connection c;
  int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           vfs.empty() ? nullptr : vfs.c_str());
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(c.db, 1);
    rc = sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, SQL_CREATE, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(c.db, SQL_SALVAGE_INSERT, -1, &raw, nullptr);
    StatementPtr insert(raw);
    for (size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
      sqlite3_reset(raw);
      sqlite3_bind_text64(raw, 1, rows[i].key.data(), rows[i].key.size(), SQLITE_STATIC, SQLITE_UTF8);
      sqlite3_bind_value(raw, 2, rows[i].value.get());
      rc = sqlite3_step(raw);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) error = c.Message(rc);
  c.Close();
  return rc;
}

// Renames the file and its journal files to "<name>.damaged-<stamp>[-n]"; the new path or empty.
fs::path MoveAside(const fs::path& path) {
  const DateTime now = Clock::Current().Now();
  const std::string stamp = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.year, now.month, now.day, now.hour,
                                        now.minute, now.second);
  fs::path target = path.string() + ".damaged-" + stamp;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
    target = fmt::format("{}.damaged-{}-{}", path.string(), stamp, n);
  fs::rename(path, target, ec);
  if (ec) {
    spdlog::error("preference store {} cannot be moved aside: {}", path.string(), ec.message());
    return {};
  }
  for (const char* suffix : SIDE_FILES) {
    const fs::path side = path.string() + suffix;
    if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
  }
  return target;
}

// The memory store's kind of a stored value; nothing for types the store does not hold.
std::optional<PreferenceValue> ToPreference(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_value_int64(value);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return PreferenceValue(static_cast<int32_t>(v));
      return std::nullopt;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return PreferenceValue(std::string(text, static_cast<size_t>(sqlite3_value_bytes(value))));
    }
    default:
      return std::nullopt;
  }
}

struct Reset {
  sqlite3_stmt* statement;
  ~Reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
}  // namespace

struct PreferenceStoreSqlite::Impl {
  fs::path path;
  std::string vfs;
  Connection file;                                // open while the save is kept on disk
  std::unique_ptr<PreferenceStoreMemory> memory;  // set once it no longer is
  SaveProblem problem = SaveProblem::None;
  fs::path keptAside;
  int salvaged = 0;
  std::set<std::string, std::less<>> reportedKeys;
  // A group of writes is open on the file: a damaged file is not repaired in its middle (the
  // salvage would keep half of the group), the store plays on in memory instead.
  bool grouping = false;
  // The writes of the open group, in order (nullopt: a deletion), carried into memory if the file
  // is given up before the commit.
  std::vector<std::pair<std::string, std::optional<PreferenceValue>>> journal;

  bool OnFile() const { return !memory; }
  sqlite3_stmt* Stmt(Sql s) const { return file.statements[s]; }

  void Open();
  void Recover();
  void PlayOnInMemory(int code, const std::string& error, std::vector<StoredRow>* rows);
  std::vector<StoredRow> ReadForMemory(SaveProblem why);

  // What to do after a statement on the file failed with `code`.
  enum class Next { Retry, InMemory, Refused };
  Next Failed(int code, const std::string& error, const std::string& what, bool mayRepair);
};

void PreferenceStoreSqlite::Impl::Open() {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) {
    // A folder (or a pipe, a device) at the save's name is not SQLite's to open, nor ours to move.
    PlayOnInMemory(SQLITE_CANTOPEN, "not a file", nullptr);
    return;
  }
  // A salvage is complete before the damaged file is moved aside; found without a save, it is the
  // save (the last start ended between the two renames).
  const fs::path salvage = path.string() + SALVAGE_SUFFIX;
  if (!existed && fs::is_regular_file(salvage, ec)) {
    fs::rename(salvage, path, ec);
    existed = !ec;
    if (existed) spdlog::error("preference store {} taken from the salvage of a damaged save", path.string());
  }
  const Outcome outcome = TryOpen(path.string(), vfs, file);
  if (outcome == Outcome::Ok) return;
  if (outcome == Outcome::Damaged) {
    spdlog::error("preference store {} is damaged ({})", path.string(), file.error);
    Recover();
    return;
  }
  const int code = file.code;
  const std::string error = file.error;
  PlayOnInMemory(code, error, nullptr);
  // A file this run made and could not fill (a full disk) is not left behind as an empty save.
  if (!existed && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec) RemoveWithSideFiles(path);
}

void PreferenceStoreSqlite::Impl::Recover() {
  std::vector<StoredRow> rows;
  if (file.db) rows = ReadRows(file.db).rows;
  file.Close();
  // A table without its primary key may hold a key more than once: the later row counts.
  {
    std::map<std::string_view, size_t> last;
    for (size_t i = 0; i < rows.size(); ++i) last[rows[i].key] = i;
    if (last.size() < rows.size()) {
      std::vector<StoredRow> distinct;
      for (size_t i = 0; i < rows.size(); ++i)
        if (last[rows[i].key] == i) distinct.push_back(std::move(rows[i]));
      rows = std::move(distinct);
    }
  }

  // The salvaged rows go into a file of their own first, so that a kill at any step leaves either the
  // damaged file in place (salvaged again next time) or the salvaged store.
  const fs::path fresh = path.string() + SALVAGE_SUFFIX;
  RemoveWithSideFiles(fresh);
  std::string error;
  if (const int rc = WriteRows(fresh, vfs, rows, error); rc != SQLITE_OK) {
    RemoveWithSideFiles(fresh);
    PlayOnInMemory(rc, "its rows cannot be saved into a fresh store: " + error, &rows);
    return;
  }
  keptAside = MoveAside(path);
  if (keptAside.empty()) {
    RemoveWithSideFiles(fresh);
    PlayOnInMemory(SQLITE_CANTOPEN, "it cannot be moved aside", &rows);
    return;
  }
  std::error_code ec;
  fs::rename(fresh, path, ec);
  if (ec) {
    std::error_code back;
    fs::rename(keptAside, path, back);
    if (!back) keptAside.clear();
    RemoveWithSideFiles(fresh);
    PlayOnInMemory(SQLITE_CANTOPEN, "the fresh store cannot take its place: " + ec.message(), &rows);
    return;
  }
  salvaged = static_cast<int>(rows.size());
  spdlog::error("preference store {} kept aside as {}; {} of its rows saved into a fresh store", path.string(),
                keptAside.string(), salvaged);
  if (TryOpen(path.string(), vfs, file) != Outcome::Ok) {
    const int code = file.code;
    const std::string why = file.error;
    PlayOnInMemory(IsDamage(code) ? SQLITE_IOERR : code, why, &rows);
  }
}

std::vector<StoredRow> PreferenceStoreSqlite::Impl::ReadForMemory(SaveProblem why) {
  if (why == SaveProblem::NotAFile) return {};
  // Reading a file it may not write makes SQLite leave WAL files of the file's own mode behind, which
  // would keep the save read-only after its mode is put right: those are removed again. (Only then:
  // where another program may be at work, its files are not ours to touch.)
  std::vector<fs::path> made;
  std::error_code ec;
  if (why == SaveProblem::ReadOnlyFile || why == SaveProblem::UnreadableFile || why == SaveProblem::ReadOnlyFolder) {
    for (const char* suffix : {"-wal", "-shm"})
      if (const fs::path side = path.string() + suffix; !fs::exists(side, ec) && !ec) made.push_back(side);
  }

  ReadResult best;
  // A connection that could not take the file another program holds would only wait for it again.
  if (file.db && why != SaveProblem::InUse) best = ReadRows(file.db);
  file.Close();
  for (const bool immutable : {false, true}) {
    if (best.complete) break;
    // Another program may be changing the file: only what SQLite's locks let through counts.
    if (immutable && why == SaveProblem::InUse) break;
    sqlite3* db = OpenReadOnly(path, vfs, immutable);
    if (!db) continue;
    ReadResult read = ReadRows(db);
    sqlite3_close(db);
    if (read.complete || read.rows.size() > best.rows.size()) best = std::move(read);
  }
  for (const auto& side : made) fs::remove(side, ec);
  return std::move(best.rows);
}

void PreferenceStoreSqlite::Impl::PlayOnInMemory(int code, const std::string& error, std::vector<StoredRow>* rows) {
  problem = Classify(code, path);
  std::vector<StoredRow> read;
  if (!rows) {
    read = ReadForMemory(problem);
    rows = &read;
  }
  file.Close();
  memory = std::make_unique<PreferenceStoreMemory>();
  int kept = 0;
  for (const auto& row : *rows) {
    if (auto value = ToPreference(row.value.get())) {
      memory->Set(row.key, *value);
      ++kept;
    }
  }
  // The file's transaction was rolled back when it closed: its writes go on in memory.
  for (const auto& [key, value] : journal) {
    if (value)
      memory->Set(key, *value);
    else
      memory->DeleteKey(key);
  }
  journal.clear();
  spdlog::error("preference store {} cannot be written ({}: {}); playing on in memory with the {} values read, "
                "nothing more of this run is saved",
                path.string(), SaveProblemText(problem), error, kept);
}

PreferenceStoreSqlite::Impl::Next PreferenceStoreSqlite::Impl::Failed(int code, const std::string& error,
                                                                      const std::string& what, bool mayRepair) {
  if (IsRefusal(code)) {
    spdlog::error("{}: {}", what, error);
    return Next::Refused;
  }
  if (IsDamage(code) && mayRepair && !grouping) {
    spdlog::error("{}: preference store {} is damaged ({})", what, path.string(), error);
    Recover();
    return OnFile() ? Next::Retry : Next::InMemory;
  }
  PlayOnInMemory(IsDamage(code) ? SQLITE_IOERR : code, what + ": " + error, nullptr);
  return Next::InMemory;
}

PreferenceStoreSqlite::PreferenceStoreSqlite() : m_impl(std::make_unique<Impl>()) {}
PreferenceStoreSqlite::~PreferenceStoreSqlite() = default;

std::unique_ptr<PreferenceStoreSqlite> PreferenceStoreSqlite::Open(const fs::path& path, const Options& options) {
  std::unique_ptr<PreferenceStoreSqlite> store(new PreferenceStoreSqlite());
  store->m_impl->path = path;
  store->m_impl->vfs = options.vfs;
  store->m_impl->Open();
  return store;
}

SaveProblem PreferenceStoreSqlite::Problem() const { return m_impl->problem; }
bool PreferenceStoreSqlite::Repaired() const { return !m_impl->keptAside.empty(); }

bool PreferenceStoreSqlite::BeginGroup() {
  Impl& s = *m_impl;
  if (!s.OnFile()) return true;
  const int rc = sqlite3_exec(s.file.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    s.grouping = true;
    s.journal.clear();
    return true;
  }
  s.Failed(rc, s.file.Message(rc), "preferences cannot begin a group of writes", false);
  return !s.OnFile();
}

bool PreferenceStoreSqlite::CommitGroup() {
  Impl& s = *m_impl;
  const bool wasGrouping = s.grouping;
  s.grouping = false;
  // The store went to memory during the group: its writes live there, nothing of them is kept.
  if (!s.OnFile()) return !wasGrouping;
  if (!wasGrouping) return true;
  const int rc = sqlite3_exec(s.file.db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    s.journal.clear();
    return true;
  }
  // Read while the group is still open on the connection, so its writes read back in memory.
  s.Failed(rc, s.file.Message(rc), "preferences: a group of writes not saved", false);
  return false;
}
bool PreferenceStoreSqlite::IsPersistent() const { return m_impl->OnFile(); }
const fs::path& PreferenceStoreSqlite::FilePath() const { return m_impl->path; }
const fs::path& PreferenceStoreSqlite::KeptAsidePath() const { return m_impl->keptAside; }
int PreferenceStoreSqlite::SalvagedRows() const { return m_impl->salvaged; }

// Each operation runs on the file while the store is kept there. A failure is handed to Failed()
// only after the statement was reset: Failed() may close the connection and its statements.
namespace {
struct StepResult {
  int rc;
  std::string error;  // SQLite's message when rc is a failure
};

template <class Bind, class Row>
StepResult Step(sqlite3_stmt* statement, Bind bind, Row row) {
  Reset reset{statement};
  bind(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
  if (rc == SQLITE_DONE) return {rc, {}};
  return {rc, Describe(sqlite3_db_handle(statement), rc)};
}
constexpr auto NO_ROWS = [](sqlite3_stmt*) {};
}  // namespace

std::optional<PreferenceValue> PreferenceStoreSqlite::Get(std::string_view key) const {
  Impl& s = *m_impl;
  for (int attempt = 0; attempt < 2 && s.OnFile(); ++attempt) {
    bool found = false;
    std::optional<PreferenceValue> value;
    const StepResult r = Step(
        s.Stmt(GET), [&](sqlite3_stmt* get) { BindText(get, 1, key); },
        [&](sqlite3_stmt* get) {
          found = true;
          value = ToPreference(sqlite3_column_value(get, 0));
        });
    if (r.rc == SQLITE_DONE) {
      if (found && !value && s.reportedKeys.find(key) == s.reportedKeys.end()) {
        s.reportedKeys.emplace(key);
        spdlog::error("preference {} holds neither an int32 nor a text; read as absent", key);
      }
      return value;
    }
    if (s.Failed(r.rc, r.error, fmt::format("preference {} cannot be read", key), attempt == 0) ==
        Impl::Next::Refused)
      return std::nullopt;
  }
  return s.memory ? s.memory->Get(key) : std::nullopt;
}

bool PreferenceStoreSqlite::Set(std::string_view key, const PreferenceValue& value) {
  Impl& s = *m_impl;
  if (s.grouping && s.OnFile()) s.journal.emplace_back(std::string(key), value);
  for (int attempt = 0; attempt < 2 && s.OnFile(); ++attempt) {
    const StepResult r = Step(
        s.Stmt(SET),
        [&](sqlite3_stmt* set) {
          BindText(set, 1, key);
          if (const auto* number = std::get_if<int32_t>(&value))
            sqlite3_bind_int(set, 2, *number);
          else
            BindText(set, 2, std::get<std::string>(value));
        },
        NO_ROWS);
    if (r.rc == SQLITE_DONE) return true;
    if (s.Failed(r.rc, r.error, fmt::format("preference {} not saved", key), attempt == 0) == Impl::Next::Refused)
      return false;
  }
  return s.memory && s.memory->Set(key, value);
}

bool PreferenceStoreSqlite::DeleteKey(std::string_view key) {
  Impl& s = *m_impl;
  if (s.grouping && s.OnFile()) s.journal.emplace_back(std::string(key), std::nullopt);
  for (int attempt = 0; attempt < 2 && s.OnFile(); ++attempt) {
    const StepResult r = Step(s.Stmt(DELETE), [&](sqlite3_stmt* del) { BindText(del, 1, key); }, NO_ROWS);
    if (r.rc == SQLITE_DONE) return true;
    if (s.Failed(r.rc, r.error, fmt::format("preference {} not deleted", key), attempt == 0) == Impl::Next::Refused)
      return false;
  }
  return s.memory && s.memory->DeleteKey(key);
}

bool PreferenceStoreSqlite::DeleteAll() {
  Impl& s = *m_impl;
  for (int attempt = 0; attempt < 2 && s.OnFile(); ++attempt) {
    const StepResult r = Step(s.Stmt(DELETE_ALL), NO_ROWS, NO_ROWS);
    if (r.rc == SQLITE_DONE) return true;
    if (s.Failed(r.rc, r.error, "preferences not deleted", attempt == 0) == Impl::Next::Refused) return false;
  }
  return s.memory && s.memory->DeleteAll();
}

std::vector<std::string> PreferenceStoreSqlite::Keys() const {
  Impl& s = *m_impl;
  for (int attempt = 0; attempt < 2 && s.OnFile(); ++attempt) {
    std::vector<std::string> keys;
    const StepResult r = Step(s.Stmt(KEYS), NO_ROWS, [&](sqlite3_stmt* statement) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      keys.emplace_back(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    });
    if (r.rc == SQLITE_DONE) return keys;
    if (s.Failed(r.rc, r.error, "preference keys cannot be read", attempt == 0) == Impl::Next::Refused) return {};
  }
  return s.memory ? s.memory->Keys() : std::vector<std::string>{};
}

