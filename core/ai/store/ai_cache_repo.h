// The response cache in the `ai_cache` table: answers stored under the
// request key of `cache_hash`, bounded to the most recently used entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/ai/cached_response.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"

namespace travik::ai {

class AiCacheRepo {
 public:
  // `max_entries`: the capacity in rows kept after every store (1000 at
  // every call site).
  AiCacheRepo(store::Connection conn, std::int64_t max_entries) : conn_(conn), max_entries_(max_entries) {}

  // Stores the entry under `key`. A key already present keeps its hit count
  // and creation time; response, model, finish reason and token counts are
  // replaced (they describe one answer) and it counts as used at `now`
  // (UTC). Then evicts. Each statement
  // commits on its own: an eviction failure is returned with the row
  // already written.
  Status store_inner(std::string_view key, const CachedResponse& entry, const CivilDateTime& now) const;

  // The entry under `key`, counted as a hit (hit_count + 1, used at `now`);
  // none when the key is not stored, and then nothing is written.
  Result<std::optional<CachedResponse>> lookup_inner(std::string_view key, const CivilDateTime& now) const;

  // The hit bookkeeping of lookup_inner.
  Status bump_hit_inner(std::string_view key, const CivilDateTime& now) const;

  // Deletes the least recently used rows (oldest last_hit_at second, then
  // smallest key) above the capacity; returns how many went.
  Result<std::uint64_t> evict_lru_if_over() const;

 private:
  store::Connection conn_;
  std::int64_t max_entries_;
};

}  // namespace travik::ai
