/*
 * Wraps the SQLite C API: SQL text becomes a Statement, freshly prepared or taken from the
 * StatementCache, its parameters are bound, and stepping gives rows that are read through Row.
 * Binding and column reads do not return errors themselves. The first bind error is held until the
 * next step, which then refuses to run, and the first column error until row_status turns it into
 * a failure. Transaction sends BEGIN and COMMIT through the same cache and rolls back on
 * destruction unless the commit succeeded.
 */
#include "core/store/sqlite.h"

#include <fmt/format.h>

#include <utility>

namespace travik::store {

namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

// Where a byte string stops being valid UTF-8: the offset of the first bad
// sequence and its length in bytes, or no length when the text ends inside
// a sequence. Returns nothing for valid text.
struct Utf8Fault {
  size_t valid_up_to;
  std::optional<size_t> error_len;
};

// Walks the text one sequence at a time and stops at the first fault. Bytes 61 C3 give offset 1
// with no length, as the text ends inside a sequence; E2 82 41 give offset 0 and length 2, because
// the third byte is no continuation.
std::optional<Utf8Fault> find_utf8_fault(const unsigned char* bytes, size_t size) {
  auto continuation = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
  size_t i = 0;
  while (i < size) {
    unsigned char first = bytes[i];
    if (first < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 could only begin overlong forms and F5 upward would exceed U+10FFFF, so they get
    // width 0 like a stray continuation byte.
    size_t width = (first >= 0xC2 && first <= 0xDF)   ? 2
                   : (first >= 0xE0 && first <= 0xEF) ? 3
                   : (first >= 0xF0 && first <= 0xF4) ? 4
                                                      : 0;
    if (width == 0) return Utf8Fault{i, 1};
    if (i + 1 >= size) return Utf8Fault{i, std::nullopt};
    unsigned char second = bytes[i + 1];
    bool second_ok = continuation(second);
    // Four lead bytes narrow the range of the second byte: E0 and F0 to exclude overlong forms, ED
    // to exclude surrogates, F4 to stay within U+10FFFF.
    if (first == 0xE0) second_ok = second >= 0xA0 && second <= 0xBF;
    if (first == 0xED) second_ok = second >= 0x80 && second <= 0x9F;
    if (first == 0xF0) second_ok = second >= 0x90 && second <= 0xBF;
    if (first == 0xF4) second_ok = second >= 0x80 && second <= 0x8F;
    if (!second_ok) return Utf8Fault{i, 1};
    for (size_t k = 2; k < width; ++k) {
      if (i + k >= size) return Utf8Fault{i, std::nullopt};
      if (!continuation(bytes[i + k])) return Utf8Fault{i, k};
    }
    i += width;
  }
  return std::nullopt;
}

std::string describe_utf8_fault(const Utf8Fault& fault) {
  if (fault.error_len)
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *fault.error_len, fault.valid_up_to);
  return fmt::format("incomplete utf-8 byte sequence from index {}", fault.valid_up_to);
}

}  // namespace

// ---- StatementCache -------------------------------------------------------

StatementCache::~StatementCache() {
  // The idle pointer of a lent-out slot is null, and finalizing null does nothing.
  for (auto& [text, slot] : slots_) sqlite3_finalize(slot.idle);
}

// Lending a statement empties its slot. A second request for the same SQL meanwhile prepares
// another statement tied to the same slot; whichever is released first is kept and the other is
// finalized.
Result<Statement> StatementCache::acquire(std::string_view sql) {
  auto found = slots_.find(sql);
  if (found != slots_.end() && found->second.idle) {
    return Statement(db_, std::exchange(found->second.idle, nullptr), &found->second);
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    // A failed prepare leaves stmt null, so this call does nothing and the message read next is
    // still that of the prepare.
    sqlite3_finalize(stmt);
    return fail(TravikError::database(sqlite3_errmsg(db_)));
  }
  // Nothing is evicted: once kCapacity texts are held, a new one gets no slot and its statement is
  // finalized on release. SQL holding no statement gives a null stmt and takes no slot either. The
  // Statement receives the slot's address, so the container must not move its elements as it
  // grows.
  if (found == slots_.end() && stmt && slots_.size() < kCapacity) {
    found = slots_.emplace(std::string(sql), Slot{}).first;
  }
  return Statement(db_, stmt, found == slots_.end() ? nullptr : &found->second);
}

void StatementCache::release(Slot* slot, sqlite3_stmt* stmt) noexcept {
  if (!slot || slot->idle) {
    sqlite3_finalize(stmt);
    return;
  }
  // Resetting also ends a read the statement left open (a first() that did
  // not step to the end), exactly as finalizing would.
  sqlite3_reset(stmt);
  // A reset keeps the bindings. Without this, a parameter the next user leaves unbound would carry
  // the old value, and borrowed text could point to memory that is gone.
  sqlite3_clear_bindings(stmt);
  slot->idle = stmt;
}

size_t StatementCache::idle_count() const {
  size_t count = 0;
  for (const auto& [text, slot] : slots_) count += slot.idle ? 1 : 0;
  return count;
}

// ---- Connection -----------------------------------------------------------

Result<Statement> Connection::prepare(std::string_view sql) const {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return fail(last_error());
  }
  return Statement(db_, stmt);
}

Result<Statement> Connection::prepare_cached(std::string_view sql) const {
  if (!statements_) return prepare(sql);
  return statements_->acquire(sql);
}

Status Connection::execute_batch(const std::string& sql) const {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before being freed.
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return fail(TravikError::database(std::move(text)));
  }
  return {};
}

// ---- Row ------------------------------------------------------------------

void Row::record_error(std::string message) {
  // The first error wins, since later ones on the same row may only follow from it.
  if (!error_) error_ = std::move(message);
}

void Row::mismatch(int column, const char* reason) {
  const char* name = sqlite3_column_name(stmt_, column);
  record_error(fmt::format("{} at index: {}, name: {}", reason, column, name ? name : "?"));
}

// Checks the stored type before a value is read, because SQLite would otherwise convert silently.
// Text '12' read as an integer thus records an error and gives 0 instead of 12.
bool Row::accepts(int column, int wanted_type) {
  int type = sqlite3_column_type(stmt_, column);
  if (type == wanted_type) return true;
  // An integer is a valid real; everything else is a kind mismatch.
  if (wanted_type == SQLITE_FLOAT && type == SQLITE_INTEGER) return true;
  mismatch(column, fmt::format("Invalid column type {}", type_name(type)).c_str());
  return false;
}

bool Row::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

bool Row::is_integer(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER; }

// The view points into SQLite's own memory and ends with the next step or reset of the statement.
// On an error it is empty, which looks like empty text, so the result counts only once row_status
// has passed.
std::string_view Row::text_view(int column) {
  if (!accepts(column, SQLITE_TEXT)) return {};
  auto data = sqlite3_column_text(stmt_, column);
  auto size = static_cast<size_t>(sqlite3_column_bytes(stmt_, column));
  // SQLite stores whatever bytes it is given as text; only valid UTF-8 reads.
  if (auto fault = find_utf8_fault(data, size)) {
    record_error(fmt::format("Conversion error from type Text at index: {}, {}", column, describe_utf8_fault(*fault)));
    return {};
  }
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// NULL is an ordinary answer in the optional readers, while a value of the wrong type still
// records an error.
std::optional<std::string_view> Row::optional_text_view(int column) {
  if (is_null(column)) return std::nullopt;
  return text_view(column);
}

std::string Row::text(int column) { return std::string(text_view(column)); }

std::optional<std::string> Row::optional_text(int column) {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

int64_t Row::int64(int column) {
  if (!accepts(column, SQLITE_INTEGER)) return 0;
  return sqlite3_column_int64(stmt_, column);
}

std::optional<int64_t> Row::optional_int64(int column) {
  if (is_null(column)) return std::nullopt;
  return int64(column);
}

int32_t Row::int32(int column) {
  int64_t value = int64(column);
  // 3000000000 is refused here and gives 0. A type mismatch already came back as 0, which is in
  // range, so it is not reported twice.
  if (value < INT32_MIN || value > INT32_MAX) {
    record_error(fmt::format("Integer {} out of range at index {}", value, column));
    return 0;
  }
  return static_cast<int32_t>(value);
}

std::optional<int32_t> Row::optional_int32(int column) {
  if (is_null(column)) return std::nullopt;
  return int32(column);
}

double Row::real(int column) {
  if (!accepts(column, SQLITE_FLOAT)) return 0.0;
  return sqlite3_column_double(stmt_, column);
}

std::optional<double> Row::optional_real(int column) {
  if (is_null(column)) return std::nullopt;
  return real(column);
}

std::vector<uint8_t> Row::blob(int column) {
  if (!accepts(column, SQLITE_BLOB)) return {};
  auto data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  // SQLite returns a null pointer for an empty blob; with a size of 0 the range is empty and so is
  // the vector.
  return std::vector<uint8_t>(data, data + sqlite3_column_bytes(stmt_, column));
}

std::optional<std::vector<uint8_t>> Row::optional_blob(int column) {
  if (is_null(column)) return std::nullopt;
  return blob(column);
}

// ---- Statement ------------------------------------------------------------

void Statement::note_bind(int rc) {
  // The message is copied at once, because the next call on the connection may overwrite it.
  if (rc != SQLITE_OK && !bind_error_) bind_error_ = sqlite3_errmsg(db_);
}

Statement& Statement::bind(int index, std::string_view value) {
  note_bind(sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind_borrowed(int index, std::string_view value) {
  // SQLITE_STATIC makes no copy, unlike bind(): the caller must keep the text alive and unchanged
  // until the statement is done with it or the parameter is bound anew.
  note_bind(sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind(int index, int64_t value) {
  note_bind(sqlite3_bind_int64(stmt_.get(), index, value));
  return *this;
}

Statement& Statement::bind(int index, double value) {
  note_bind(sqlite3_bind_double(stmt_.get(), index, value));
  return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
  note_bind(sqlite3_bind_null(stmt_.get(), index));
  return *this;
}

Statement& Statement::bind_blob(int index, const std::vector<uint8_t>& value) {
  note_bind(sqlite3_bind_blob64(stmt_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT));
  return *this;
}

Result<bool> Statement::step() {
  // A statement with a failed binding never runs, so it cannot act on a parameter left NULL.
  if (bind_error_) return fail(TravikError::database(*bind_error_));
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(TravikError::database(sqlite3_errmsg(db_)));
}

// Steps to the end and discards any rows, so that a statement which returns some still completes
// its work.
Status Statement::run() {
  for (;;) {
    auto more = step();
    if (!more) return fail(more.error());
    if (!*more) return {};
  }
}

Status Statement::row_status(const Row& row) const {
  if (row.error_) return fail(TravikError::database(*row.error_));
  return {};
}

// Two layers are unpacked: the Result tells of a failed read, the optional inside it of a query
// without rows, which is an error here.
Result<int64_t> Statement::scalar_int64() {
  auto value = first<int64_t>([](Row& row) { return row.int64(0); });
  if (!value) return fail(value.error());
  if (!*value) return fail(TravikError::database("Query returned no rows"));
  return **value;
}

// The nested optional keeps two cases apart: no row is an error, while a row holding NULL is a
// successful nullopt.
Result<std::optional<std::string>> Statement::scalar_optional_text() {
  auto value = first<std::optional<std::string>>([](Row& row) { return row.optional_text(0); });
  if (!value) return fail(value.error());
  if (!*value) return fail(TravikError::database("Query returned no rows"));
  return **value;
}

// ---- Transaction ----------------------------------------------------------

namespace {

// BEGIN and COMMIT run around every answer; they come from the cache too.
Status run_cached(Connection conn, std::string_view sql) {
  auto st = conn.prepare_cached(sql);
  if (!st) return fail(st.error());
  return st->run();
}

}  // namespace

// IMMEDIATE takes the write lock at once, waiting up to the busy timeout
// while another connection writes. A deferred BEGIN would read first and
// ask for the lock only at the first write; had another connection committed
// in between, that write fails at once with "database is locked" (the wait
// cannot help a reader whose snapshot is already stale).
Result<Transaction> Transaction::begin(Connection conn) {
  if (auto status = run_cached(conn, "BEGIN IMMEDIATE"); !status) return fail(status.error());
  return Transaction(conn);
}

Transaction::~Transaction() {
  // Reached with open_ set after an early return or a failed commit. The outcome is ignored, since
  // a destructor has nowhere to report it.
  if (open_) sqlite3_exec(conn_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

Status Transaction::commit() {
  auto status = run_cached(conn_, "COMMIT");
  // Cleared only on success, so that a COMMIT that fails still ends in a rollback.
  if (status) open_ = false;
  return status;
}

}  // namespace travik::store
