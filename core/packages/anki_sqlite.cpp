/*
 * Opens a collection for reading only and hands out its rows through statements whose readers give
 * none for a value of the wrong kind. Opening runs from the connection through its settings and
 * limits to the step budget; the schema check comes last, so its own queries already run under all
 * of them. The budget is shared by the connection object and SQLite's progress handler, which
 * counts it down across all statements.
 */
#include "core/packages/anki_sqlite.h"

#include <fmt/format.h>

#include <limits>

#include "core/packages/utf8_text.h"

namespace travik::packages {
namespace {

// Anki declares its name columns with a "unicase" collation; a reader needs
// one of that name to compare such columns. Case-folded byte comparison.
int unicase_compare(void*, int left_length, const void* left, int right_length, const void* right) {
  // SQLite's text here need not end in a NUL, so the given lengths bound it.
  std::string a = to_lower_unicode({static_cast<const char*>(left), static_cast<std::size_t>(left_length)});
  std::string b = to_lower_unicode({static_cast<const char*>(right), static_cast<std::size_t>(right_length)});
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string uri_for(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    // In a URI these would start the query, the fragment or an escape: a#b becomes a%23b.
    if (c == '?' || c == '#' || c == '%')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  // With immutable set, SQLite takes no locks and looks for no journal, so the file must not
  // change while it is open.
  return uri + "?mode=ro&immutable=1";
}

// The progress handler runs every kStepsPerTick virtual-machine steps.
constexpr int kStepsPerTick = 10000;

// Whether a statement runs without error and yields a nonzero count.
enum class Count { Zero, Some, Failed };

// Failed is kept apart from Zero so that each caller decides what an unanswered question means.
Count count_of(sqlite3* db, const char* sql) {
  AnkiStatement statement(db, sql);
  if (!statement.ok()) return Count::Failed;
  int rc = statement.step();
  if (rc != SQLITE_ROW) return Count::Failed;
  return statement.int64(0).value_or(0) > 0 ? Count::Some : Count::Zero;
}

// A collection never needs triggers, views, virtual tables or computed
// columns; one that has them is not what it claims to be.
Status check_schema(sqlite3* db) {
  auto refuse = [](std::string_view what) {
    return fail(TravikError::invalid_input(fmt::format("Invalid .apkg file: the collection holds {}", what)));
  };
  // A copy that is no database at all fails later, at the notes read, with
  // SQLite's own text.
  Count objects = count_of(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')");
  if (objects == Count::Failed) return {};
  if (objects == Count::Some) return refuse("a trigger or a view");
  // Unlike the first count, a failed one refuses here: the schema table was readable a moment ago.
  if (count_of(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND sql LIKE 'CREATE VIRTUAL%'") !=
      Count::Zero) {
    return refuse("a virtual table");
  }
  // pragma_table_xinfo marks generated columns (hidden 2 and 3) and hidden
  // ones; a schema it cannot read is refused as well.
  Count computed = count_of(db,
                            "SELECT count(*) FROM sqlite_master AS m, pragma_table_xinfo(m.name) AS x "
                            "WHERE m.type = 'table' AND x.hidden <> 0");
  if (computed != Count::Zero) return refuse("a generated or hidden column");
  return {};
}

}  // namespace

Result<AnkiDb> AnkiDb::open_untrusted(const std::string& path, AnkiDbLimits limits) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(uri_for(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  auto budget = std::make_unique<StepBudget>();
  // The default limit makes 400000 ticks; one below 10000 makes none, and the first callback then
  // interrupts.
  budget->left_ticks = limits.max_steps / kStepsPerTick;
  // Takes ownership before rc is looked at, because SQLite can hand out a connection even when
  // opening fails, and that one must be closed too.
  AnkiDb db(raw, std::move(budget));
  if (rc != SQLITE_OK) {
    return fail(TravikError::database(
        fmt::format("Failed to open Anki DB: {}", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))));
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_create_collation(raw, "unicase", SQLITE_UTF8, nullptr, unicase_compare);
  sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, limits.max_value_bytes);
  sqlite3_progress_handler(
      raw, kStepsPerTick,
      [](void* context) {
        auto* budget = static_cast<StepBudget*>(context);
        // A nonzero return interrupts the running statement. The count stays at zero, so later
        // statements are stopped at their next tick as well.
        if (budget->left_ticks == 0) {
          budget->spent = true;
          return 1;
        }
        --budget->left_ticks;
        return 0;
      },
      db.budget_.get());
  if (auto schema = check_schema(raw); !schema) return fail(schema.error());
  return db;
}

AnkiStatement::AnkiStatement(sqlite3* db, const char* sql) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db);
    sqlite3_finalize(raw);
    return;
  }
  stmt_.reset(raw);
}

int AnkiStatement::step() {
  int rc = sqlite3_step(stmt_.get());
  // Copied at once, since the connection keeps only its latest error.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
  return rc;
}

std::optional<std::int64_t> AnkiStatement::int64(int column) const {
  // The type is checked first because SQLite would otherwise convert: the text '12' would read as
  // the number 12.
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(stmt_.get(), column);
}

std::optional<std::int32_t> AnkiStatement::int32(int column) const {
  auto value = int64(column);
  // Out of range gives none instead of a cut value: 4294967297 would turn into 1.
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

std::optional<std::string> AnkiStatement::text(int column) const {
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_TEXT) return std::nullopt;
  // The pointer is fetched before the length, as fetching the text may convert it and change its
  // byte count.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  std::string value(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)));
  if (!is_valid_utf8(value)) return std::nullopt;
  return value;
}

std::optional<std::string> AnkiStatement::blob(int column) const {
  if (sqlite3_column_type(stmt_.get(), column) != SQLITE_BLOB) return std::nullopt;
  // SQLite returns null for a blob of zero length, which becomes an empty string and not none.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_.get(), column));
  return std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

}  // namespace travik::packages
