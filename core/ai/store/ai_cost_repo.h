// Cost telemetry of AI calls in `ai_cost_events`: one event per call,
// summed per month for display and handed out in daily rollups for upload.
// Events carry an anonymous installation id, never a user id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::ai {

struct CostEvent {
  std::string id;
  std::string install_id;
  std::string occurred_at;  // begins with the calendar day "YYYY-MM-DD"
  std::string provider;
  std::string model;
  std::string route;  // the caller's routing label
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;
  std::int64_t est_usd_cents = 0;
  std::string tier_at_time;  // the caller's label, stored as is
  bool cache_hit = false;

  bool operator==(const CostEvent&) const = default;
};

// One installation's totals over one month, flushed events included.
struct CostSummary {
  std::string install_id;
  std::string period_start;  // "YYYY-MM-01"
  std::string period_end;    // the month's last day, "YYYY-MM-DD"
  std::uint64_t total_input_tokens = 0;
  std::uint64_t total_output_tokens = 0;
  std::int64_t total_est_usd_cents = 0;
  std::uint32_t call_count = 0;
  std::uint32_t cache_hit_count = 0;

  bool operator==(const CostSummary&) const = default;
};

class AiCostRepo {
 public:
  explicit AiCostRepo(store::Connection conn) : conn_(conn) {}

  // Inserts the event unflushed; an id already stored fails.
  Status record_event(const CostEvent& event) const;

  // Unflushed events, oldest `occurred_at` first (text order), at most
  // `limit`.
  Result<std::vector<CostEvent>> get_pending_events(std::uint32_t limit) const;

  // Marks the events with these ids flushed; unknown ids are ignored, an
  // empty list runs nothing. More ids than SQLite binds in one statement
  // fail and mark nothing.
  Status mark_flushed(const std::vector<std::string>& ids) const;

  // `month` is "YYYY-MM"; the events whose occurred_at lies in
  // [month, month with its last byte raised by one) in text order.
  Result<CostSummary> summarize_month(std::string_view install_id, std::string_view month) const;

 private:
  store::Connection conn_;
};

// The exclusive upper bound of a month's texts: the last byte raised by one
// ("2026-09" gives "2026-0:"); a last byte 0xFF stays; empty stays empty.
std::string month_upper_bound(std::string_view month);

// The last day of a "YYYY-MM" month ("2026-02" gives "2026-02-28"); a text
// that is no month gives the text followed by "-31".
std::string month_period_end(std::string_view month);

}  // namespace travik::ai
