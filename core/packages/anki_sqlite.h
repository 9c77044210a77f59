// A read-only SQLite connection to an untrusted Anki collection copy, and a
// small statement wrapper for the collection reader.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/store/types/error.h"

namespace travik::packages {

class AnkiDb {
 public:
  // Opens `path` read-only and immutable, with trusted_schema off,
  // defensive mode on, triggers and views disabled, and refuses a schema
  // that holds a trigger or a view. Errors are Database
  // "Failed to open Anki DB: {}" or InvalidInput for the schema check.
  static Result<AnkiDb> open_untrusted(const std::string& path);

  sqlite3* handle() const { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit AnkiDb(sqlite3* db) : db_(db) {}
  std::unique_ptr<sqlite3, Closer> db_;
};

class AnkiStatement {
 public:
  // Prepares; on failure ok() is false and error() holds SQLite's text.
  AnkiStatement(sqlite3* db, const char* sql);
  bool ok() const { return stmt_ != nullptr; }
  const std::string& error() const { return error_; }
  int column_count() const { return sqlite3_column_count(stmt_.get()); }

  // SQLITE_ROW, SQLITE_DONE or an error code (then error() is set).
  int step();

  // Column readers; none when the value is not of the required kind.
  std::optional<std::int64_t> int64(int column) const;
  std::optional<std::int32_t> int32(int column) const;
  std::optional<std::string> text(int column) const;  // valid UTF-8 text only
  bool is_null(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }
  std::optional<std::string> blob(int column) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
  std::string error_;
};

}  // namespace travik::packages
