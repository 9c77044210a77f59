// The store's single entry point: one SQLite connection, opened with the
// connection settings and brought to the newest schema.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/store/migration.h"
#include "core/store/sqlite.h"

namespace travik::store {

class Database {
 public:
  // Opens (creating when absent) the file at `path` (URI file names are
  // accepted), applies the connection settings and the embedded migrations.
  // Refused as Database errors, the file untouched: a file that can only be
  // read ("The database file is read-only: ..."), and a file a newer Travik
  // wrote ("Migration failed: this database was written by a newer version
  // of Travik ..."), checked before the settings switch its journal mode.
  // `now` (UTC, read by the caller) is recorded as the time each migration
  // step this open applies was applied.
  static Result<Database> open(const std::string& path, const CivilDateTime& now);
  // The same with an explicit migration list; tests use it to stage
  // histories.
  static Result<Database> open_with(const std::string& path, const std::vector<Migration>& migrations,
                                    const CivilDateTime& now);

  // The connection is lent out; it must not be used from two threads at
  // once (the owner serialises). It carries the connection's statement
  // cache (see Connection::prepare_cached).
  Connection connection() const { return Connection(db_.get(), statements_.get()); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit Database(sqlite3* db) : db_(db) {}

  std::unique_ptr<sqlite3, Closer> db_;
  // Declared after db_ so that its statements are finalized first.
  std::unique_ptr<StatementCache> statements_;
};

}  // namespace travik::store
