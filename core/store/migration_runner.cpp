/*
 * Brings a database's schema up to the program's list of migrations, using a history table inside
 * the database to tell which steps it already has. The newer-schema check only reads, so it can
 * come before anything that writes. The run then creates the history table if needed, reads it,
 * compares it with the list and applies the steps above its highest version in list order.
 * Versions and checksums link the two sides, and both the list and the history must be in
 * ascending order because their last element is taken as the newest.
 */
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "core/store/migration.h"
#include "core/store/types/calendar.h"

namespace travik::store {

namespace {

// Formatted into the SQL text, since SQLite cannot bind a table name. Under another name, existing
// databases would seem to have no history and their steps would run again.
constexpr const char* kHistoryTable = "travik_schema_history";

struct AppliedMigration {
  int32_t version;
  std::string name;
  std::string checksum;
};

Status create_history_table(Connection conn) {
  return conn.execute_batch(
      fmt::format("CREATE TABLE IF NOT EXISTS {} ("
                  "version INTEGER PRIMARY KEY, name VARCHAR(255), applied_on VARCHAR(255), "
                  "checksum VARCHAR(255))",
                  kHistoryTable));
}

// The ascending order matters: callers take the last element as the newest applied version.
Result<std::vector<AppliedMigration>> read_history(Connection conn) {
  auto st = conn.prepare(fmt::format("SELECT version, name, checksum FROM {} ORDER BY version ASC", kHistoryTable));
  if (!st) return fail(st.error());
  return st->collect<AppliedMigration>([](Row& row) {
    return AppliedMigration{row.int32(0), row.text(1), row.text(2)};
  });
}

// The history must be a prefix of the embedded list, step for step.
std::optional<std::string> verify_history(const std::vector<AppliedMigration>& history,
                                          const std::vector<Migration>& migrations) {
  std::map<int32_t, const Migration*> by_version;
  for (const auto& migration : migrations) by_version[migration.version] = &migration;
  int32_t newest = history.empty() ? 0 : history.back().version;
  for (const auto& applied : history) {
    auto it = by_version.find(applied.version);
    if (it == by_version.end()) {
      return fmt::format("migration V{}__{} is applied but missing from this program", applied.version, applied.name);
    }
    if (it->second->name != applied.name || migration_checksum(*it->second) != applied.checksum) {
      return fmt::format("applied migration V{}__{} differs from V{}__{} of this program", applied.version,
                         applied.name, it->second->version, it->second->name);
    }
  }
  // Catches gaps. With steps 1, 2, 3 and 4 listed and 1, 2 and 4 recorded, step 3 is reported,
  // because run_migrations skips whatever is not above 4 and would pass over it silently. Numbers
  // absent from the list itself are no gap.
  for (const auto& migration : migrations) {
    bool applied = std::any_of(history.begin(), history.end(),
                               [&](const AppliedMigration& a) { return a.version == migration.version; });
    if (!applied && migration.version < newest) {
      return fmt::format("migration V{}__{} is missing from the database below its newest version V{}",
                         migration.version, migration.name, newest);
    }
  }
  return std::nullopt;
}

// The step's SQL and its history row share one transaction, so neither is committed without the
// other. Every early return leaves before the commit.
Status apply(Connection conn, const Migration& migration, const CivilDateTime& applied_on) {
  auto tx = Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  if (auto status = conn.execute_batch(std::string(migration.sql)); !status) return status;
  auto insert = conn.prepare(
      fmt::format("INSERT INTO {} (version, name, applied_on, checksum) VALUES (?1, ?2, ?3, ?4)", kHistoryTable));
  if (!insert) return fail(insert.error());
  insert->bind(1, migration.version)
      .bind(2, migration.name)
      .bind(3, format_canonical(applied_on))
      .bind(4, migration_checksum(migration));
  if (auto status = insert->run(); !status) return status;
  return tx->commit();
}

TravikError migration_failed(const std::string& description) {
  return TravikError::database(fmt::format("Migration failed: {}", description));
}

// The newest version the history records; none for a file without history.
Result<std::optional<int64_t>> newest_recorded_version(Connection conn) {
  // Looks the table up first, because selecting from a missing table is an error and creating it
  // here would write to the file.
  auto exists = conn.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
  if (!exists) return fail(exists.error());
  exists->bind(1, kHistoryTable);
  auto found = exists->scalar_int64();
  if (!found) return fail(found.error());
  if (*found == 0) return std::optional<int64_t>{};
  auto newest = conn.prepare(fmt::format("SELECT MAX(version) FROM {}", kHistoryTable));
  if (!newest) return fail(newest.error());
  auto row = newest->first<std::optional<int64_t>>([](Row& r) { return r.optional_int64(0); });
  if (!row) return fail(row.error());
  // MAX over an empty table gives one row holding NULL, so the outer optional means "a row" and
  // the inner one "a value". Flattening them makes an empty history equal to none.
  return row->value_or(std::nullopt);
}

}  // namespace

bool parse_migration_identifier(std::string_view identifier, int32_t& version, std::string& name) {
  if (identifier.size() < 4 || identifier.front() != 'V') return false;
  size_t separator = identifier.find("__");
  // At least one character must stand between the V and the first "__". For "V14__sync_tracking"
  // the separator is at 3, the digits are "14" and the name starts at 5.
  if (separator == std::string_view::npos || separator < 2) return false;
  int64_t value = 0;
  for (char c : identifier.substr(1, separator - 1)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the number is.
    if (value > INT32_MAX) return false;
  }
  // Zero is refused because it stands for "nothing applied yet" elsewhere in this code.
  if (value <= 0) return false;
  version = static_cast<int32_t>(value);
  name = std::string(identifier.substr(separator + 2));
  return !name.empty();
}

// Even a whitespace change in a step's SQL alters the result, and verify_history then refuses
// databases that recorded the old one. The mixing order matters for the same reason. The
// multiplication wraps modulo 2^64 by design.
std::string migration_checksum(const Migration& migration) {
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](std::string_view bytes) {
    for (unsigned char c : bytes) {
      hash ^= c;
      hash *= 1099511628211ull;
    }
  };
  mix(migration.name);
  mix(std::to_string(migration.version));
  mix(migration.sql);
  // Kept as text, since an unsigned 64-bit value may exceed SQLite's signed INTEGER.
  return std::to_string(hash);
}

Status refuse_newer_schema(Connection conn, const std::vector<Migration>& migrations) {
  // A file that cannot be read at all (not a database) fails with SQLite's
  // own text, as the connection settings would.
  auto recorded = newest_recorded_version(conn);
  if (!recorded) return fail(recorded.error());
  int32_t known = migrations.empty() ? 0 : migrations.back().version;
  if (!*recorded || **recorded <= known) return {};
  return fail(migration_failed(fmt::format(
      "this database was written by a newer version of Travik (schema version {}; this version knows up to {}). "
      "Update Travik to open it; the file was left unchanged.",
      **recorded, known)));
}

Status run_migrations(Connection conn, const std::vector<Migration>& migrations, const CivilDateTime& applied_on) {
  if (auto status = create_history_table(conn); !status) {
    return fail(migration_failed(fmt::format("could not create the history table: {}", status.error().message())));
  }
  auto history = read_history(conn);
  if (!history) {
    return fail(migration_failed(fmt::format("could not read the history: {}", history.error().message())));
  }
  // Must pass before any step runs, so a mismatched history gets no further schema changes.
  if (auto problem = verify_history(*history, migrations)) return fail(migration_failed(*problem));

  int32_t newest = history->empty() ? 0 : history->back().version;
  for (const auto& migration : migrations) {
    // With a history ending at 43, steps 44 and 45 run. If 45 fails, 44 stays recorded and the
    // next run starts at 45.
    if (migration.version <= newest) continue;
    if (auto status = apply(conn, migration, applied_on); !status) {
      return fail(
          migration_failed(fmt::format("V{}__{}: {}", migration.version, migration.name, status.error().message())));
    }
  }
  return {};
}

}  // namespace travik::store
