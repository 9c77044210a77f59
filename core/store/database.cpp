#include "core/store/database.h"

#include <fmt/format.h>

#include "core/store/sql_functions.h"

namespace travik::store {

namespace {

constexpr const char* kConnectionSettings =
    "PRAGMA journal_mode = WAL;PRAGMA synchronous = NORMAL;PRAGMA busy_timeout = 5000;"
    "PRAGMA wal_autocheckpoint = 1000;PRAGMA foreign_keys = ON;";

// The study queue and free-text search read most of a large deck's card
// pages on every call; SQLite's default 2 MB page cache cannot hold them and
// re-reads them from the operating system each time. 64 MiB keeps the cards
// of a 100,000-card collection cached. Pages are only taken as they are read,
// so a small collection costs nothing extra.
constexpr const char* kPageCacheSetting = "PRAGMA cache_size = -65536;";

// The wait for another connection's lock; the same as in the settings
// above, set first so that the schema check before them waits as well.
constexpr int kBusyTimeoutMs = 5000;

TravikError read_only_file(const std::string& path) {
  return TravikError::database(
      fmt::format("The database file is read-only: {}. Travik needs to write to it; check the file's "
                  "permissions.",
                  path));
}

}  // namespace

Result<Database> Database::open(const std::string& path, const CivilDateTime& now) {
  return open_with(path, embedded_migrations(), now);
}

Result<Database> Database::open_with(const std::string& path, const std::vector<Migration>& migrations,
                                     const CivilDateTime& now) {
  if (path.find('\0') != std::string::npos) {
    return fail(
        TravikError::database("nul byte found in provided data at position: " + std::to_string(path.find('\0'))));
  }
  sqlite3* raw = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Database database(raw);  // owns the handle from here, also on failure
  if (rc != SQLITE_OK) {
    return fail(TravikError::database(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  database.statements_ = std::make_unique<StatementCache>(raw);
  // SQLite falls back to reading only when the file cannot be written; every
  // answer would then fail on its first write.
  if (sqlite3_db_readonly(raw, "main") == 1) return fail(read_only_file(path));
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  Connection conn = database.connection();
  // The triggers call them, the migrations' among them.
  if (auto status = register_sql_functions(conn); !status) return fail(status.error());
  // Before the settings: a newer program's file is refused untouched.
  if (auto status = refuse_newer_schema(conn, migrations); !status) return fail(status.error());
  if (auto status = conn.execute_batch(kConnectionSettings); !status) return fail(status.error());
  if (auto status = conn.execute_batch(kPageCacheSetting); !status) return fail(status.error());
  if (auto status = run_migrations(conn, migrations, now); !status) return fail(status.error());
  return database;
}

}  // namespace travik::store
