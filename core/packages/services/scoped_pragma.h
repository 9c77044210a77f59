// A connection setting changed for the length of one bulk write (an
// import) and put back when the value goes.
#pragma once

#include <cstdint>
#include <optional>

#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::packages {

class ScopedPragma {
 public:
  enum class Name {
    CacheSize,  // pages, or KiB when negative
    TempStore,  // 0 default, 1 file, 2 memory
  };

  // Reads the current value, then sets `value`. Changing TempStore drops the
  // connection's temporary tables and triggers, so it is refused (InvalidInput)
  // while the connection has any, and inside a transaction.
  static Result<ScopedPragma> set(store::Connection conn, Name name, std::int64_t value);

  ScopedPragma(ScopedPragma&& other) noexcept;
  ScopedPragma& operator=(ScopedPragma&&) = delete;
  ~ScopedPragma();  // restores the value read by set()

 private:
  ScopedPragma(store::Connection conn, Name name, std::int64_t previous)
      : conn_(conn), name_(name), previous_(previous) {}

  store::Connection conn_;
  Name name_;
  std::int64_t previous_;
  bool active_ = true;
};

// The settings of a bulk write (an import): a cache of at most `cache_kib`
// KiB and temporary files in memory, for as long as the value lives. A
// setting that cannot be changed only costs speed.
struct BulkWriteSettings {
  std::optional<ScopedPragma> cache;
  std::optional<ScopedPragma> temp_store;
};

// Call outside a transaction.
inline constexpr std::int64_t kAnkiImportCacheKiB = 131072;
BulkWriteSettings bulk_write_settings(store::Connection conn, std::int64_t cache_kib = kAnkiImportCacheKiB);

}  // namespace travik::packages
