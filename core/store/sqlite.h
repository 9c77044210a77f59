// A thin RAII layer over the SQLite C API. Every failure becomes a
// TravikError::Database carrying SQLite's own text, with no prefix.
//
//   auto st = conn.prepare("SELECT id, name FROM decks WHERE user_id = ?1");
//   if (!st) return fail(st.error());
//   st->bind(1, user_id);
//   return st->collect<Deck>([](Row& row) { return Deck{row.text(0), ...}; });
//
// Hot paths whose SQL text never varies use conn.prepare_cached(sql) instead:
// the same Statement, but taken from and handed back to the connection's
// statement cache, so the text is compiled once per connection.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/store/types/error.h"

namespace travik::store {

class Statement;

// Prepared statements of one connection kept for reuse. Compiling a
// statement can cost more than running it (an INSERT into a table with
// several indexes and a foreign key compiles every check each time), so the
// repositories on the study path keep theirs here. Owned by Database next to
// its connection and finalized before the connection closes; like the
// connection it serves one thread at a time (the facade's database mutex).
//
// A statement taken from the cache belongs to its Statement object alone;
// when that object goes, the statement is reset, its bindings cleared and it
// is kept for the next call with the same text. Asking for a text that is
// already taken (a nested use) prepares a second copy; one statement per text
// is kept, any other is finalized when released. Only fixed SQL texts belong here: the cache keeps at most
// kCapacity texts and prepares anything beyond that afresh.
class StatementCache {
 public:
  static constexpr size_t kCapacity = 128;

  // The cache's entry for one SQL text; opaque to everyone but Statement.
  struct Slot {
    sqlite3_stmt* idle = nullptr;
  };

  explicit StatementCache(sqlite3* db) : db_(db) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();

  Result<Statement> acquire(std::string_view sql);
  // Returns a statement to its slot (reset, bindings cleared) or finalizes
  // it when it has no slot or the slot is already filled.
  static void release(Slot* slot, sqlite3_stmt* stmt) noexcept;
  // How many statements are kept ready; for tests.
  size_t idle_count() const;

 private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  sqlite3* db_;
  // Node-based, so a Slot's address stays valid while its Statement is out.
  std::unordered_map<std::string, Slot, TextHash, std::equal_to<>> slots_;
};

// A borrowed, non-owning handle to the one open connection. Repositories
// and services are made over it for a single call.
class Connection {
 public:
  explicit Connection(sqlite3* db, StatementCache* statements = nullptr) : db_(db), statements_(statements) {}

  Result<Statement> prepare(std::string_view sql) const;
  // The same statement as prepare(sql), reused from the connection's cache
  // when the connection has one. For fixed texts only (see StatementCache);
  // the Statement must be dropped before the Database that lent the
  // connection.
  Result<Statement> prepare_cached(std::string_view sql) const;
  // Runs one or more statements separated by ";", returning no rows.
  Status execute_batch(const std::string& sql) const;
  // Rows changed by the most recent INSERT, UPDATE or DELETE.
  int64_t changes() const { return sqlite3_changes64(db_); }
  TravikError last_error() const { return TravikError::database(sqlite3_errmsg(db_)); }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_;
  StatementCache* statements_;
};

// Reads the columns of the current row. Reading a stored value of the wrong
// kind (text as a number, NULL as a required value, an integer out of range)
// records the first such failure; Statement reports it as a database error.
class Row {
 public:
  std::string text(int column);
  std::optional<std::string> optional_text(int column);
  int32_t int32(int column);
  std::optional<int32_t> optional_int32(int column);
  int64_t int64(int column);
  std::optional<int64_t> optional_int64(int column);
  double real(int column);
  std::optional<double> optional_real(int column);
  std::vector<uint8_t> blob(int column);
  std::optional<std::vector<uint8_t>> optional_blob(int column);
  bool is_null(int column) const;
  bool is_integer(int column) const;
  // text() without the copy, for walks over many rows: valid until the
  // statement steps again.
  std::string_view text_view(int column);
  std::optional<std::string_view> optional_text_view(int column);

 private:
  friend class Statement;
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}
  bool accepts(int column, int wanted_type);
  void mismatch(int column, const char* reason);
  void record_error(std::string message);

  sqlite3_stmt* stmt_;
  std::optional<std::string> error_;
};

// One prepared statement. Parameters are 1-based as in SQL ("?1").
class Statement {
 public:
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, int64_t value);
  Statement& bind(int index, int32_t value) { return bind(index, static_cast<int64_t>(value)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, bool value) { return bind(index, static_cast<int64_t>(value ? 1 : 0)); }
  Statement& bind(int index, std::nullopt_t);
  Statement& bind_blob(int index, const std::vector<uint8_t>& value);
  // Binds text without copying it, for rows written in bulk: `value` must
  // stay alive and unchanged until the statement has run (the statement
  // reads it while stepping).
  Statement& bind_borrowed(int index, std::string_view value);
  Statement& bind_borrowed(int index, const std::string& value) {
    return bind_borrowed(index, std::string_view(value));
  }
  Statement& bind_borrowed(int index, const std::optional<std::string>& value) {
    return value ? bind_borrowed(index, *value) : bind(index, std::nullopt);
  }
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
  }
  Statement& bind(int index, const std::optional<std::vector<uint8_t>>& value) {
    return value ? bind_blob(index, *value) : bind(index, std::nullopt);
  }

  // Runs the statement to completion, discarding any rows.
  Status run();
  // Makes a run statement ready to be bound and run again.
  void reset() {
    sqlite3_reset(stmt_.get());
    bind_error_.reset();
  }

  // Maps every row with `map(Row&) -> T`; no partial list on failure.
  template <class T, class Map>
  Result<std::vector<T>> collect(Map&& map) {
    std::vector<T> rows;
    for (;;) {
      auto more = step();
      if (!more) return fail(more.error());
      if (!*more) return rows;
      Row row(stmt_.get());
      T value = map(row);
      if (row.error_) return fail(TravikError::database(*row.error_));
      rows.push_back(std::move(value));
    }
  }

  // The first row mapped, or none when the statement yields no row.
  template <class T, class Map>
  Result<std::optional<T>> first(Map&& map) {
    auto more = step();
    if (!more) return fail(more.error());
    if (!*more) return std::optional<T>{};
    Row row(stmt_.get());
    T value = map(row);
    if (row.error_) return fail(TravikError::database(*row.error_));
    return std::optional<T>(std::move(value));
  }

  // For single-value queries such as COUNT(*): the first column of the
  // first row, which must exist.
  Result<int64_t> scalar_int64();
  Result<std::optional<std::string>> scalar_optional_text();

  // Advances to the next row: true when a row is available.
  Result<bool> step();
  // Access to the current row after step() returned true.
  Row row() { return Row(stmt_.get()); }
  Status row_status(const Row& row) const;

 private:
  friend class Connection;
  friend class StatementCache;
  // Finalizes a statement of prepare(); hands one of the cache back.
  struct Release {
    StatementCache::Slot* slot = nullptr;
    void operator()(sqlite3_stmt* stmt) const noexcept { StatementCache::release(slot, stmt); }
  };
  Statement(sqlite3* db, sqlite3_stmt* stmt, StatementCache::Slot* slot = nullptr)
      : db_(db), stmt_(stmt, Release{slot}) {}
  void note_bind(int rc);

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Release> stmt_;
  std::optional<std::string> bind_error_;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back when dropped uncommitted. The
// write lock is held from begin() on, so a transaction that reads before it
// writes sees no other connection's commit in between. For write
// transactions; begin() waits for another writer up to the busy timeout.
class Transaction {
 public:
  static Result<Transaction> begin(Connection conn);
  Transaction(Transaction&& other) noexcept : conn_(other.conn_), open_(other.open_) { other.open_ = false; }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  Status commit();

 private:
  explicit Transaction(Connection conn) : conn_(conn) {}
  Connection conn_;
  bool open_ = true;
};

}  // namespace travik::store
