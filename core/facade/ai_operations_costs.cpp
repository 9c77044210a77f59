// Cost telemetry of AI calls: events, daily rollups for upload, monthly
// totals.
#include "core/ai/store/ai_cost_repo.h"
#include "core/ai/store/ai_cost_rollup_service.h"
#include "core/facade/travik_database.h"

namespace travik::facade {
namespace {

// Ids marked per statement: well below SQLite's limit on bound parameters.
constexpr std::size_t kIdsPerStatement = 500;

// Fields are matched by position, so the order here must follow the member order of CostEvent.
ai::CostEvent from_ffi(const FfiCostEvent& e) {
  return {e.id,           e.install_id,    e.occurred_at,   e.provider,     e.model,    e.route,
          e.input_tokens, e.output_tokens, e.est_usd_cents, e.tier_at_time, e.cache_hit};
}

// Taken by value so that the strings and the id list can be moved out; the counts and sums are
// copied.
FfiDailyRollup to_ffi(ai::DailyRollup r) {
  return {std::move(r.date),  std::move(r.route),  std::move(r.install_id), r.count,
          r.sum_input_tokens, r.sum_output_tokens, r.sum_est_usd_cents,     std::move(r.source_event_ids)};
}

// Stops at the first failing batch and leaves the earlier ones marked, so the caller must hold a
// transaction if it needs all or nothing. An empty list runs no statement and succeeds.
Status mark_in_batches(store::Connection conn, const std::vector<std::string>& ids) {
  ai::AiCostRepo repo(conn);
  for (std::size_t begin = 0; begin < ids.size(); begin += kIdsPerStatement) {
    // The last batch is cut to what is left: 1200 ids go out as 500, 500 and 200.
    const auto end = std::min(ids.size(), begin + kIdsPerStatement);
    std::vector<std::string> batch(ids.begin() + begin, ids.begin() + end);
    if (auto done = repo.mark_flushed(batch); !done) return done;
  }
  return {};
}

}  // namespace

AiCall<void> TravikDatabase::record_cost_event(FfiCostEvent event) {
  // The event is converted when the call is built, so the lambda owns its own copy, and `self`
  // keeps the database alive until the call has run.
  return AiCall<void>([self = shared_from_this(), event = from_ffi(event)]() {
    return self->with_store([&](store::Connection conn) { return lift(ai::AiCostRepo(conn).record_event(event)); });
  });
}

AiCall<std::vector<FfiDailyRollup>> TravikDatabase::flush_cost_events(uint32_t limit) {
  return AiCall<std::vector<FfiDailyRollup>>([self = shared_from_this(), limit]() {
    return self->with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiDailyRollup>> {
      auto rollups = ai::AiCostRollupService(conn).aggregate_pending(limit);
      // A failure gives no partial list: the conversion below starts only once the whole
      // aggregation has succeeded.
      if (!rollups) return ffi_fail(FfiError::from(rollups.error()));
      std::vector<FfiDailyRollup> out;
      out.reserve(rollups->size());
      for (auto& rollup : *rollups) out.push_back(to_ffi(std::move(rollup)));
      return out;
    });
  });
}

AiCall<void> TravikDatabase::mark_cost_events_flushed(std::vector<std::string> event_ids) {
  return AiCall<void>([self = shared_from_this(), ids = std::move(event_ids)]() {
    // Nothing to mark counts as success, and neither the store nor a transaction is taken for it.
    if (ids.empty()) return FfiResult<void>{};
    return self->with_store([&](store::Connection conn) -> FfiResult<void> {
      // All batches or none: a long list is marked in several statements.
      auto tx = store::Transaction::begin(conn);
      if (!tx) return ffi_fail(FfiError::from(tx.error()));
      // This return comes before commit() is reached, so batches marked ahead of the failing one
      // are not committed here.
      if (auto done = mark_in_batches(conn, ids); !done) return ffi_fail(FfiError::from(done.error()));
      return lift(tx->commit());
    });
  });
}

AiCall<FfiCostSummary> TravikDatabase::get_cost_summary(std::string install_id, std::string month) {
  return AiCall<FfiCostSummary>(
      [self = shared_from_this(), install_id = std::move(install_id), month = std::move(month)]() {
        return self->with_store([&](store::Connection conn) -> FfiResult<FfiCostSummary> {
          auto s = ai::AiCostRepo(conn).summarize_month(install_id, month);
          if (!s) return ffi_fail(FfiError::from(s.error()));
          // Filled by position too: the summary's members must keep this order.
          return FfiCostSummary{s->install_id,          s->period_start,        s->period_end, s->total_input_tokens,
                                s->total_output_tokens, s->total_est_usd_cents, s->call_count, s->cache_hit_count};
        });
      });
}

}  // namespace travik::facade
