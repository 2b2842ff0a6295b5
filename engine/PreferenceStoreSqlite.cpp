/*
 * Keeps key/value preferences in one SQLite table, through five prepared statements that live as
 * long as the store. Open tries the file with TryOpen, which checks it and prepares the statements
 * inside a temporary Connection; on success adopt moves the handles into the store. A damaged file
 * is moved aside and a fresh one tried, and when no file works an in-memory database takes over.
 * Later calls bind, step and reset the same shared statements, so a statement has to be reset
 * before its next use.
 */
#include "engine/PreferenceStoreSqlite.h"

#include <limits>
#include <system_error>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "engine/Clock.h"

namespace {
constexpr const char* SQL_GET = "SELECT value FROM prefs WHERE key = ?1";
// A new key is inserted, an existing one gets its value replaced in the same statement. ON
// CONFLICT(key) needs a unique key column, so preparing this fails on a table without one.
constexpr const char* SQL_SET =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* SQL_DELETE = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* SQL_DELETE_ALL = "DELETE FROM prefs";
constexpr const char* SQL_KEYS = "SELECT key FROM prefs ORDER BY key";
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr const char* SIDE_FILES[] = {"-wal", "-shm", "-journal"};

// What became of an attempt to open a file as the store.
enum class OpenResult {
  Ok,
  Damaged,     // not a database, corrupt pages, a prefs table of another shape, unreadable
  Locked,      // another program holds it; it is not ours to move aside
  Unusable,    // nothing to do with the file itself (out of memory, disk full, folder missing)
};

// Owns the handles until adopt takes them; whatever is still here on an early return is released
// by the destructor. The statements follow the order of the sql array in TryOpen, and adopt relies
// on that order.
struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* statements[5] = {};
  std::string error;

  ~Connection() {
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is unfinalized.
    // Finalizing a null entry does nothing.
    for (auto* s : statements) sqlite3_finalize(s);
    if (db) sqlite3_close(db);
  }
};

OpenResult Classify(int code) {
  // The low byte holds the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5,
  // SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return OpenResult::Locked;
    case SQLITE_NOMEM:
    case SQLITE_FULL:
      return OpenResult::Unusable;
    default:
      return OpenResult::Damaged;
  }
}

// Runs a statement without parameters and returns the first column of each row.
int Rows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenResult TryOpen(const std::string& name, bool inMemory, Connection& c) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(name.c_str(), &c.db, flags, nullptr);
  auto fail = [&](int code) {
    c.error = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(code);
    return Classify(code);
  };
  if (rc != SQLITE_OK) {
    // A missing folder is not a damaged file; only a file that exists is put aside.
    if ((rc & 0xff) == SQLITE_CANTOPEN && !std::filesystem::exists(name)) {
      c.error = sqlite3_errstr(rc);
      return OpenResult::Unusable;
    }
    return fail(rc);
  }
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, BUSY_TIMEOUT_MS);

  std::vector<std::string> rows;
  if ((rc = Rows(c.db, "PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return fail(rc);
  if (!inMemory && (rows.empty() || rows[0] != "wal"))
    spdlog::error("preference store {} runs without WAL journal ({})", name, rows.empty() ? "?" : rows[0]);
  // In WAL mode NORMAL keeps every commit across a killed process; only a power cut may roll back the
  // newest commits, and never tears the file.
  if ((rc = sqlite3_exec(c.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

  rows.clear();
  if ((rc = Rows(c.db, "PRAGMA quick_check", rows)) != SQLITE_OK) return fail(rc);
  // A sound file gives the single row "ok"; otherwise the rows describe problems, and the first is
  // kept for the log.
  if (rows.size() != 1 || rows[0] != "ok") {
    c.error = rows.empty() ? "quick_check gave no answer" : "quick_check: " + rows[0];
    return OpenResult::Damaged;
  }
  // The value column has no declared type, so SQLite stores what is bound unconverted: the text
  // "12" stays text and the number 12 stays an integer, which Get relies on to tell them apart. An
  // existing prefs table is left as it is.
  rc = sqlite3_exec(c.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)", nullptr,
                    nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  const char* sql[] = {SQL_GET, SQL_SET, SQL_DELETE, SQL_DELETE_ALL, SQL_KEYS};
  for (int i = 0; i < 5; ++i) {
    // A prefs table of another shape fails here ("no such column").
    if ((rc = sqlite3_prepare_v3(c.db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &c.statements[i], nullptr)) != SQLITE_OK)
      return fail(rc);
  }
  return OpenResult::Ok;
}

// Renames the file and its journal files to "<name>.damaged-<stamp>[-n]"; the new path or empty.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
  const DateTime now = Clock::Current().Now();
  const std::string stamp = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", now.year, now.month, now.day, now.hour,
                                        now.minute, now.second);
  std::filesystem::path target = path.string() + ".damaged-" + stamp;
  std::error_code ec;
  // Two moves within one second share a stamp, so a taken name gets -1, then -2 and so on.
  for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n)
    target = fmt::format("{}.damaged-{}-{}", path.string(), stamp, n);
  std::filesystem::rename(path, target, ec);
  if (ec) {
    spdlog::error("preference store {} cannot be moved aside: {}", path.string(), ec.message());
    return {};
  }
  // The journals may hold commits that are not yet in the main file, and SQLite looks them up by
  // name, so one left behind would sit beside the fresh database.
  for (const char* suffix : SIDE_FILES) {
    const std::filesystem::path side = path.string() + suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, target.string() + suffix, ec);
  }
  return target;
}

// Ends the use of a statement on every way out of a method. A SELECT left unreset would hold its
// read transaction open, and old bindings would stay for the next call.
struct Reset {
  sqlite3_stmt* statement;
  ~Reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call; the
// explicit size means it needs no terminating zero.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
}  // namespace

std::unique_ptr<PreferenceStoreSqlite> PreferenceStoreSqlite::Open(const std::filesystem::path& path) {
  std::unique_ptr<PreferenceStoreSqlite> store(new PreferenceStoreSqlite());
  store->m_path = path;
  auto adopt = [&](Connection& c, bool persistent) {
    // Exchanging for null leaves c with nothing to release, so its destructor cannot close what
    // the store now owns.
    store->m_db = std::exchange(c.db, nullptr);
    store->m_get = std::exchange(c.statements[0], nullptr);
    store->m_set = std::exchange(c.statements[1], nullptr);
    store->m_delete = std::exchange(c.statements[2], nullptr);
    store->m_deleteAll = std::exchange(c.statements[3], nullptr);
    store->m_keys = std::exchange(c.statements[4], nullptr);
    store->m_persistent = persistent;
  };

  OpenResult result;
  std::string error;
  {
    // The inner scope closes this connection before MoveAside renames the file.
    Connection c;
    result = TryOpen(path.string(), false, c);
    if (result == OpenResult::Ok) {
      adopt(c, true);
      return store;
    }
    error = c.error;
  }
  if (result == OpenResult::Damaged) {
    store->m_keptAside = MoveAside(path);
    if (!store->m_keptAside.empty()) {
      spdlog::error("preference store {} is damaged or unreadable ({}); kept aside as {}, starting a fresh store",
                    path.string(), error, store->m_keptAside.string());
      Connection c;
      result = TryOpen(path.string(), false, c);
      if (result == OpenResult::Ok) {
        adopt(c, true);
        return store;
      }
      error = c.error;
    }
  }
  spdlog::error("preference store {} cannot be used ({}); nothing of this run will be saved", path.string(), error);
  Connection c;
  // If even this fails, the store is returned with null statements, and its methods answer with
  // nothing or false.
  if (TryOpen(":memory:", true, c) == OpenResult::Ok) adopt(c, false);
  return store;
}

PreferenceStoreSqlite::~PreferenceStoreSqlite() {
  for (auto* s : {m_get, m_set, m_delete, m_deleteAll, m_keys}) sqlite3_finalize(s);
  if (m_db) sqlite3_close(m_db);
}

std::optional<PreferenceValue> PreferenceStoreSqlite::Get(std::string_view key) const {
  if (!m_get) return std::nullopt;
  Reset reset{m_get};
  BindText(m_get, 1, key);
  const int rc = sqlite3_step(m_get);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    spdlog::error("preference {} cannot be read: {}", key, sqlite3_errmsg(m_db));
    return std::nullopt;
  }
  switch (sqlite3_column_type(m_get, 0)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(m_get, 0);
      // SQLite integers have 64 bits; one outside int32, such as 2147483648, is not cut down but
      // falls through to the report below.
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return PreferenceValue(static_cast<int32_t>(v));
      break;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 0));
      return PreferenceValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_get, 0))));
    }
    default:
      break;
  }
  if (m_reportedKeys.find(key) == m_reportedKeys.end()) {
    m_reportedKeys.emplace(key);
    spdlog::error("preference {} holds neither an int32 nor a text; read as absent", key);
  }
  return std::nullopt;
}

bool PreferenceStoreSqlite::Write(sqlite3_stmt* statement, std::string_view key, const char* what) {
  // The autocommit happens inside this step, so SQLITE_DONE means the change is committed.
  // Deleting an absent key gives it too.
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return true;
  spdlog::error("preference {} not {}: {}", key, what, sqlite3_errmsg(m_db));
  return false;
}

bool PreferenceStoreSqlite::Set(std::string_view key, const PreferenceValue& value) {
  if (!m_set) return false;
  Reset reset{m_set};
  BindText(m_set, 1, key);
  if (const auto* number = std::get_if<int32_t>(&value))
    sqlite3_bind_int(m_set, 2, *number);
  else
    BindText(m_set, 2, std::get<std::string>(value));
  return Write(m_set, key, "saved");
}

bool PreferenceStoreSqlite::DeleteKey(std::string_view key) {
  if (!m_delete) return false;
  Reset reset{m_delete};
  BindText(m_delete, 1, key);
  return Write(m_delete, key, "deleted");
}

bool PreferenceStoreSqlite::DeleteAll() {
  if (!m_deleteAll) return false;
  Reset reset{m_deleteAll};
  return Write(m_deleteAll, "(every key)", "deleted");
}

std::vector<std::string> PreferenceStoreSqlite::Keys() const {
  std::vector<std::string> keys;
  if (!m_keys) return keys;
  Reset reset{m_keys};
  while (sqlite3_step(m_keys) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_keys, 0));
    keys.emplace_back(text, static_cast<size_t>(sqlite3_column_bytes(m_keys, 0)));
  }
  return keys;
}
