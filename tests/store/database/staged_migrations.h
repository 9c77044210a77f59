// Helpers for staging a database file at an older schema version and
// inspecting what the migration runner recorded.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "core/store/migration.h"

namespace travik::store::testing {

// The embedded list cut after `last_version` (inclusive).
inline std::vector<Migration> migrations_up_to(int32_t last_version) {
  std::vector<Migration> cut;
  for (const auto& migration : embedded_migrations()) {
    if (migration.version <= last_version) cut.push_back(migration);
  }
  return cut;
}

// The embedded list cut just before `version`.
inline std::vector<Migration> migrations_before(int32_t version) { return migrations_up_to(version - 1); }

struct HistoryRow {
  int32_t version;
  std::string name;
  std::string applied_on;
  std::string checksum;
  bool operator==(const HistoryRow&) const = default;
};

inline std::vector<HistoryRow> read_history(Connection conn) {
  auto st = conn.prepare("SELECT version, name, applied_on, checksum FROM travik_schema_history ORDER BY version");
  EXPECT_TRUE(st.has_value()) << st.error().display();
  if (!st) return {};
  auto rows = st->collect<HistoryRow>([](Row& row) {
    return HistoryRow{row.int32(0), row.text(1), row.text(2), row.text(3)};
  });
  EXPECT_TRUE(rows.has_value()) << rows.error().display();
  return rows.value_or(std::vector<HistoryRow>{});
}

inline std::vector<int32_t> versions_of(const std::vector<HistoryRow>& history) {
  std::vector<int32_t> versions;
  for (const auto& row : history) versions.push_back(row.version);
  return versions;
}

inline std::vector<int32_t> versions_of(const std::vector<Migration>& migrations) {
  std::vector<int32_t> versions;
  for (const auto& migration : migrations) versions.push_back(migration.version);
  return versions;
}

inline bool object_exists(Connection conn, const std::string& type, const std::string& name) {
  auto st = conn.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = ?1 AND name = ?2");
  st->bind(1, type).bind(2, name);
  return st->scalar_int64().value_or(0) == 1;
}

// Opens `path` with `migrations`; on error the test fails and the result
// is empty.
inline std::optional<Database> open_staged(const std::string& path, const std::vector<Migration>& migrations) {
  auto opened = Database::open_with(path, migrations, system_clock()->utc_now());
  EXPECT_TRUE(opened.has_value()) << opened.error().display();
  if (!opened) return std::nullopt;
  return std::move(*opened);
}

// A plain connection to a file, without settings or migrations: for looking
// at what a failed open left behind.
class RawFile {
 public:
  explicit RawFile(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path;
  }
  ~RawFile() { sqlite3_close_v2(db_); }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  Connection connection() const { return Connection(db_); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace travik::store::testing
