// The home screen in one call: every deck with its figures, the totals, the
// game statistics, today's activity and the streak warning. The full form
// adds a year of daily review counts and the coming week's due counts. All
// figures of one result come from one hold of the database mutex.
#include <algorithm>

#include "core/facade/streak_warning.h"
#include "core/facade/travik_database.h"
#include "core/gamification/standing_streak.h"
#include "core/gamification/stats_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/types/calendar.h"

namespace travik::facade {

namespace {

constexpr size_t kHeatmapDays = 365;
constexpr size_t kForecastDays = 7;

// The figures both forms share, and the two day lists of the full form.
struct Dashboard {
  std::vector<FfiDeck> decks;
  FfiUserStats stats;
  int32_t total_due = 0;
  int32_t total_new = 0;
  double retention_pct = 0.0;
  int32_t studied_today = 0;
  std::vector<FfiHeatmapDay> heatmap;
  std::vector<FfiForecastDay> forecast;
  std::optional<std::string> streak_at_risk_message;
};

// The user's daily limit of new cards per deck (the default without a row).
Result<int32_t> new_cards_per_day(store::Connection conn, const std::string& user_id) {
  auto preferences = store::PrefsRepo(conn).find_by_user(user_id);
  if (!preferences) return fail(preferences.error());
  const auto& chosen = preferences->value_or(store::default_preferences(user_id));
  return std::max(0, chosen.new_cards_per_day);
}

// Every day here is the learner's local day: deck counts, the heatmap's
// days, the cards studied today (the reviews stamped within the local day's
// span of UTC time), the streak alert and the warning; `clock` tells the
// time.
Result<Dashboard> gather(store::Connection conn, const std::string& user_id, bool with_day_lists, const Clock& clock) {
  CivilDateTime local = clock.local_now();
  std::string local_day = format_date(local.date);
  store::DeckRepo deck_repo(conn);
  store::ReviewRepo review_repo(conn);
  gamification::StatsRepo stats_repo(conn);
  Dashboard out;

  auto decks = deck_repo.find_all_by_user(user_id);
  if (!decks) return fail(decks.error());
  auto rollup = deck_repo.dashboard_counts_for_user(user_id, local_day);
  if (!rollup) return fail(rollup.error());
  auto new_per_day = new_cards_per_day(conn, user_id);
  if (!new_per_day) return fail(new_per_day.error());
  out.decks.reserve(decks->size());
  for (const auto& deck : *decks) {
    out.decks.push_back(facade::to_ffi(deck, *rollup));
    // New cards beyond the daily limit wait for later days: a session
    // takes at most the limit, so that is what a deck offers today.
    out.decks.back().new_count = std::min(out.decks.back().new_count, *new_per_day);
    out.total_due += out.decks.back().due_count;
    out.total_new += out.decks.back().new_count;
  }

  // A streak already lost shows as lost, though the stored figure only
  // drops at the next review.
  auto stats = gamification::read_standing_stats(conn, user_id, local.date);
  if (!stats) return fail(stats.error());
  const UserStats& user_stats = *stats;

  auto retention = review_repo.retention_pct(user_id, format_date(clock.utc_now().date));
  if (!retention) return fail(retention.error());
  out.retention_pct = *retention;

  const UtcSpan today = utc_span_of_local_day(local.date);
  auto studied = stats_repo.cards_studied_between(user_id, format_canonical(today.begin), format_canonical(today.end));
  if (!studied) return fail(studied.error());
  out.studied_today = *studied;

  if (with_day_lists) {
    auto heatmap = review_repo.count_by_day(user_id, local_day, kHeatmapDays);
    if (!heatmap) return fail(heatmap.error());
    out.heatmap.reserve(heatmap->size());
    for (const auto& day : *heatmap) out.heatmap.push_back(FfiHeatmapDay{day.day, day.count});

    auto forecast = review_repo.forecast_next_days(user_id, local_day, kForecastDays);
    if (!forecast) return fail(forecast.error());
    out.forecast.reserve(forecast->size());
    for (const auto& day : *forecast) out.forecast.push_back(FfiForecastDay{day.day, day.count});
  }

  auto dismissed = stats_repo.is_streak_alert_dismissed(user_id, local_day);
  if (!dismissed) return fail(dismissed.error());
  int32_t seconds_after_midnight = local.hour * 3600 + local.minute * 60 + local.second;
  out.streak_at_risk_message = streak_warning(user_stats, out.studied_today, *dismissed, seconds_after_midnight);
  out.stats = facade::to_ffi(user_stats);
  return out;
}

}  // namespace

FfiResult<FfiDashboardData> TravikDatabase::get_dashboard_data(const std::string& user_id) {
  auto gathered = with_store([&](store::Connection conn) { return lift(gather(conn, user_id, true, clock())); });
  if (!gathered) return ffi_fail(gathered.error());
  Dashboard& d = *gathered;
  return FfiDashboardData{.decks = std::move(d.decks),
                          .stats = d.stats,
                          .total_due = d.total_due,
                          .total_new = d.total_new,
                          .retention_pct = d.retention_pct,
                          .studied_today = d.studied_today,
                          .heatmap = std::move(d.heatmap),
                          .forecast = std::move(d.forecast),
                          .streak_at_risk_message = std::move(d.streak_at_risk_message)};
}

FfiResult<FfiDashboardCritical> TravikDatabase::get_dashboard_critical(const std::string& user_id) {
  auto gathered = with_store([&](store::Connection conn) { return lift(gather(conn, user_id, false, clock())); });
  if (!gathered) return ffi_fail(gathered.error());
  Dashboard& d = *gathered;
  return FfiDashboardCritical{.decks = std::move(d.decks),
                              .stats = d.stats,
                              .total_due = d.total_due,
                              .total_new = d.total_new,
                              .retention_pct = d.retention_pct,
                              .studied_today = d.studied_today,
                              .streak_at_risk_message = std::move(d.streak_at_risk_message)};
}

}  // namespace travik::facade
