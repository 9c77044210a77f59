#include "core/packages/services/scoped_pragma.h"

#include <fmt/format.h>

namespace travik::packages {

namespace {

// Setting names come only from here; values are integers formatted by us
// (PRAGMA takes no bound parameters).
const char* pragma_name(ScopedPragma::Name name) {
  switch (name) {
    case ScopedPragma::Name::CacheSize: return "cache_size";
    case ScopedPragma::Name::TempStore: return "temp_store";
  }
  return "cache_size";
}

Result<std::int64_t> read_pragma(store::Connection conn, ScopedPragma::Name name) {
  auto st = conn.prepare(fmt::format("PRAGMA {}", pragma_name(name)));
  if (!st) return fail(st.error());
  return st->scalar_int64();
}

Status write_pragma(store::Connection conn, ScopedPragma::Name name, std::int64_t value) {
  return conn.execute_batch(fmt::format("PRAGMA {} = {}", pragma_name(name), value));
}

Result<bool> has_temporary_objects(store::Connection conn) {
  auto st = conn.prepare("SELECT COUNT(*) FROM sqlite_temp_schema");
  if (!st) return fail(st.error());
  auto count = st->scalar_int64();
  if (!count) return fail(count.error());
  return *count > 0;
}

}  // namespace

Result<ScopedPragma> ScopedPragma::set(store::Connection conn, Name name, std::int64_t value) {
  if (name == Name::TempStore) {
    auto temporary = has_temporary_objects(conn);
    if (!temporary) return fail(temporary.error());
    if (*temporary) return fail(TravikError::invalid_input("The connection has temporary tables or triggers"));
  }
  auto previous = read_pragma(conn, name);
  if (!previous) return fail(previous.error());
  if (auto written = write_pragma(conn, name, value); !written) return fail(written.error());
  return ScopedPragma(conn, name, *previous);
}

ScopedPragma::ScopedPragma(ScopedPragma&& other) noexcept
    : conn_(other.conn_), name_(other.name_), previous_(other.previous_), active_(other.active_) {
  other.active_ = false;
}

ScopedPragma::~ScopedPragma() {
  // Nothing to report to: a setting that cannot be put back only changes
  // speed or memory use, never results.
  if (active_) (void)write_pragma(conn_, name_, previous_);
}

// An import writes far more pages than the connection's usual cache holds,
// and every insert that fires a trigger keeps a statement journal: with the
// default settings the cache spills and the journal goes to a temporary
// file, each costing a write per page. Both stay in memory for the length
// of the import, and go back to the usual settings afterwards.
constexpr std::int64_t kTempStoreMemory = 2;

BulkWriteSettings bulk_write_settings(store::Connection conn, std::int64_t cache_kib) {
  BulkWriteSettings settings;
  if (auto cache = ScopedPragma::set(conn, ScopedPragma::Name::CacheSize, -cache_kib)) {
    settings.cache.emplace(std::move(*cache));
  }
  if (auto temp = ScopedPragma::set(conn, ScopedPragma::Name::TempStore, kTempStoreMemory)) {
    settings.temp_store.emplace(std::move(*temp));
  }
  return settings;
}

}  // namespace travik::packages
