/*
 * Keeps AI answers in a table that is trimmed to a fixed number of rows. A store writes the row
 * and then evicts; a lookup reads the row and then marks it used. Both stamp last_hit_at, and
 * eviction deletes by that column, so a lookup that skipped the stamp would let entries in use be
 * dropped first.
 */
#include "core/ai/store/ai_cache_repo.h"

#include "core/ai/store/store_time.h"

namespace travik::ai {

namespace {

// hit_count is missing from the update list, which is how a replaced row keeps its count; the 0
// reaches new rows only.
constexpr std::string_view kUpsert =
    "INSERT INTO ai_cache (hash, model, response, finish_reason, input_tokens, output_tokens, hit_count, last_hit_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7) "
    "ON CONFLICT(hash) DO UPDATE SET response = excluded.response, model = excluded.model, "
    "finish_reason = excluded.finish_reason, input_tokens = excluded.input_tokens, "
    "output_tokens = excluded.output_tokens, last_hit_at = excluded.last_hit_at";

constexpr std::string_view kCount = "SELECT COUNT(*) FROM ai_cache";

constexpr std::string_view kEvict =
    "DELETE FROM ai_cache WHERE hash IN ("
    "SELECT hash FROM ai_cache ORDER BY last_hit_at ASC, hash ASC LIMIT ?1)";

constexpr std::string_view kLookup =
    "SELECT response, model, finish_reason, input_tokens, output_tokens FROM ai_cache WHERE hash = ?1";

constexpr std::string_view kBumpHit = "UPDATE ai_cache SET hit_count = hit_count + 1, last_hit_at = ?2 WHERE hash = ?1";

}  // namespace

Status AiCacheRepo::store_inner(std::string_view key, const CachedResponse& entry, const CivilDateTime& now) const {
  auto st = conn_.prepare(kUpsert);
  if (!st) return fail(st.error());
  st->bind(1, key).bind(2, entry.model).bind(3, entry.response).bind(4, entry.finish_reason);
  st->bind(5, entry.input_tokens).bind(6, entry.output_tokens).bind(7, sql_clock_text(now));
  if (auto done = st->run(); !done) return done;
  auto evicted = evict_lru_if_over();
  if (!evicted) return fail(evicted.error());
  return {};
}

Result<std::optional<CachedResponse>> AiCacheRepo::lookup_inner(std::string_view key, const CivilDateTime& now) const {
  auto st = conn_.prepare(kLookup);
  if (!st) return fail(st.error());
  st->bind(1, key);
  auto found = st->first<CachedResponse>([](store::Row& row) {
    return CachedResponse{row.text(0), row.text(1), row.optional_text(2), row.int64(3), row.int64(4)};
  });
  if (!found) return fail(found.error());
  // A missing key is a success holding an empty optional, so it returns before the hit is written.
  if (!*found) return found;
  // If the hit cannot be recorded, the caller gets that error and not the answer already read.
  if (auto bumped = bump_hit_inner(key, now); !bumped) return fail(bumped.error());
  return found;
}

Status AiCacheRepo::bump_hit_inner(std::string_view key, const CivilDateTime& now) const {
  auto st = conn_.prepare(kBumpHit);
  if (!st) return fail(st.error());
  st->bind(1, key).bind(2, sql_clock_text(now));
  return st->run();
}

Result<std::uint64_t> AiCacheRepo::evict_lru_if_over() const {
  auto count_st = conn_.prepare(kCount);
  if (!count_st) return fail(count_st.error());
  auto count = count_st->scalar_int64();
  if (!count) return fail(count.error());
  // This return also guards the delete: SQLite takes a negative LIMIT as no limit, so a count
  // below the capacity would empty the table. With capacity 1000 and 1003 rows, the limit is 3.
  if (*count <= max_entries_) return 0;
  auto st = conn_.prepare(kEvict);
  if (!st) return fail(st.error());
  st->bind(1, *count - max_entries_);
  if (auto done = st->run(); !done) return fail(done.error());
  // Read straight after the delete, before another statement on the connection changes the count.
  return static_cast<std::uint64_t>(conn_.changes());
}

}  // namespace travik::ai
