/*
 * Records one row per AI call, hands out the rows not yet flushed, and totals a month for one
 * installation. A row starts with flushed at 0, get_pending_events selects on that, and
 * mark_flushed sets it to 1 so the row is not handed out again. The monthly totals ignore the
 * flag. Months and times are compared as text, so occurred_at must keep its leading year-month
 * form for the bounds to hold.
 */
#include "core/ai/store/ai_cost_repo.h"

#include "core/ai/store/placeholders.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/calendar.h"

namespace travik::ai {

namespace {

constexpr std::string_view kInsert =
    "INSERT INTO ai_cost_events (id, install_id, occurred_at, provider, model, route, input_tokens, "
    "output_tokens, est_usd_cents, tier_at_time, cache_hit, flushed) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 0)";

constexpr std::string_view kPending =
    "SELECT id, install_id, occurred_at, provider, model, route, input_tokens, output_tokens, "
    "est_usd_cents, tier_at_time, cache_hit FROM ai_cost_events WHERE flushed = 0 "
    "ORDER BY occurred_at ASC LIMIT ?1";

// SUM over no rows is NULL in SQL, so COALESCE turns a month without events into zeros. The upper
// bound is exclusive, which keeps neighbouring months from counting an event twice.
constexpr std::string_view kSummary =
    "SELECT COALESCE(SUM(input_tokens), 0), COALESCE(SUM(output_tokens), 0), "
    "COALESCE(SUM(est_usd_cents), 0), COUNT(*), COALESCE(SUM(cache_hit), 0) "
    "FROM ai_cost_events WHERE install_id = ?1 AND occurred_at >= ?2 AND occurred_at < ?3";

}  // namespace

// Text beginning with 2026-09 sorts below 2026-0: because the colon is the byte after 9, so the
// bound covers every day and time of the month without knowing its length.
std::string month_upper_bound(std::string_view month) {
  std::string bound(month);
  if (!bound.empty() && static_cast<unsigned char>(bound.back()) != 0xFF) {
    bound.back() = static_cast<char>(static_cast<unsigned char>(bound.back()) + 1);
  }
  // Raising a byte can break the encoding: 0x7F becomes 0x80, a lone continuation byte.
  return packages::to_valid_utf8(bound);
}

std::string month_period_end(std::string_view month) {
  auto first = parse_date(std::string(month) + "-01");
  if (!first) return std::string(month) + "-31";
  // Takes the first day of the following month and steps back one day, which leaves leap years to
  // the calendar functions: 2024-02 goes to 2024-03-01 and back to 2024-02-29. December has to
  // roll into the next year.
  CivilDate next = first->month == 12 ? CivilDate{first->year + 1, 1, 1} : CivilDate{first->year, first->month + 1, 1};
  return format_date(civil_from_days(days_from_civil(next) - 1));
}

Status AiCostRepo::record_event(const CostEvent& event) const {
  auto st = conn_.prepare(kInsert);
  if (!st) return fail(st.error());
  st->bind(1, event.id).bind(2, event.install_id).bind(3, event.occurred_at).bind(4, event.provider);
  st->bind(5, event.model).bind(6, event.route).bind(7, event.input_tokens).bind(8, event.output_tokens);
  st->bind(9, event.est_usd_cents).bind(10, event.tier_at_time).bind(11, event.cache_hit);
  return st->run();
}

Result<std::vector<CostEvent>> AiCostRepo::get_pending_events(std::uint32_t limit) const {
  auto st = conn_.prepare(kPending);
  if (!st) return fail(st.error());
  st->bind(1, static_cast<std::int64_t>(limit));
  return st->collect<CostEvent>([](store::Row& row) {
    // The column numbers follow the order of the SELECT list in kPending, and the values fill
    // CostEvent in its field order; a change to one needs the others changed too.
    return CostEvent{row.text(0),  row.text(1),  row.text(2),  row.text(3), row.text(4),       row.text(5),
                     row.int64(6), row.int64(7), row.int64(8), row.text(9), row.int64(10) != 0};
  });
}

Status AiCostRepo::mark_flushed(const std::vector<std::string>& ids) const {
  if (ids.empty()) return {};
  auto st = conn_.prepare("UPDATE ai_cost_events SET flushed = 1 WHERE id IN (" +
                          numbered_placeholders(1, ids.size(), ",") + ")");
  if (!st) return fail(st.error());
  // SQL parameters count from 1 and the vector from 0, hence the shift.
  for (std::size_t i = 0; i < ids.size(); ++i) st->bind(static_cast<int>(i + 1), ids[i]);
  return st->run();
}

Result<CostSummary> AiCostRepo::summarize_month(std::string_view install_id, std::string_view month) const {
  auto st = conn_.prepare(kSummary);
  if (!st) return fail(st.error());
  std::string bound = month_upper_bound(month);
  st->bind(1, install_id).bind(2, month).bind(3, bound);
  auto totals = st->first<CostSummary>([&](store::Row& row) {
    CostSummary summary;
    summary.install_id = std::string(install_id);
    summary.period_start = std::string(month) + "-01";
    summary.period_end = month_period_end(month);
    summary.total_input_tokens = static_cast<std::uint64_t>(row.int64(0));
    summary.total_output_tokens = static_cast<std::uint64_t>(row.int64(1));
    summary.total_est_usd_cents = row.int64(2);
    summary.call_count = static_cast<std::uint32_t>(row.int64(3));
    summary.cache_hit_count = static_cast<std::uint32_t>(row.int64(4));
    return summary;
  });
  if (!totals) return fail(totals.error());
  // An aggregate without GROUP BY gives one row even when nothing matches, so a missing row is
  // treated as a database error and not as an empty month.
  if (!*totals) return fail(TravikError::database("summary query returned no row"));
  return std::move(**totals);
}

}  // namespace travik::ai
