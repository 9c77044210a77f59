// The schema migrations compiled into the program, and the runner that
// brings a database file up to the newest version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"

namespace travik::store {

struct Migration {
  int32_t version;
  std::string name;  // the identifier without "V<version>__"
  std::string_view sql;
};

// Parses an identifier such as "V1__initial_schema" into version and name.
// Returns false for anything else.
bool parse_migration_identifier(std::string_view identifier, int32_t& version, std::string& name);

// The embedded list in ascending version order (migrations.cpp).
const std::vector<Migration>& embedded_migrations();

// A 64-bit FNV-1a hash of name, version and SQL, written in decimal.
std::string migration_checksum(const Migration& migration);

// Refuses a file whose history records a version above the newest of
// `migrations`: a newer Travik wrote it. Only reads, so it can run before
// the connection settings (journal mode) touch the file. Database
// "Migration failed: ..." naming both versions; a file that cannot be read
// fails with SQLite's text.
Status refuse_newer_schema(Connection conn, const std::vector<Migration>& migrations);

// Verifies the history against `migrations` and applies every newer step,
// each in its own transaction, recording `applied_on` (UTC) as the time it
// was applied. A failure is reported with a description of the failing step;
// steps committed before it stay applied.
Status run_migrations(Connection conn, const std::vector<Migration>& migrations, const CivilDateTime& applied_on);

}  // namespace travik::store
