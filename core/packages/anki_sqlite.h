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

// What reading one untrusted collection may cost.
struct AnkiDbLimits {
  // Largest text or blob value SQLite may produce (SQLITE_LIMIT_LENGTH);
  // reading a larger one fails with "string or blob too big".
  int max_value_bytes = 64 * 1024 * 1024;
  // Virtual-machine steps over the connection's whole life; once spent,
  // every statement is interrupted and budget_spent() turns true. All the
  // real packages of the test fixtures together take under a million; a
  // collection of a million notes takes about a hundred million.
  std::uint64_t max_steps = 4'000'000'000ULL;
};

class AnkiDb {
 public:
  // Opens `path` read-only and immutable, with trusted_schema off,
  // defensive mode on, triggers and views disabled, the limits above set,
  // and refuses a schema that holds a trigger, a view, a virtual table or
  // a generated or hidden column (all of which compute on read). Errors
  // are Database "Failed to open Anki DB: {}" or InvalidInput for the
  // schema check.
  static Result<AnkiDb> open_untrusted(const std::string& path, AnkiDbLimits limits = {});

  sqlite3* handle() const { return db_.get(); }

  // True once the step budget was spent: results read since may be cut.
  bool budget_spent() const { return budget_->spent; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  struct StepBudget {
    std::uint64_t left_ticks = 0;
    bool spent = false;
  };
  AnkiDb(sqlite3* db, std::unique_ptr<StepBudget> budget) : db_(db), budget_(std::move(budget)) {}
  std::unique_ptr<sqlite3, Closer> db_;
  std::unique_ptr<StepBudget> budget_;  // the progress handler's, stable across moves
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
