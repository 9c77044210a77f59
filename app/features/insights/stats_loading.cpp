#include "stats_loading.h"

#include "stats_range.h"

namespace travik::features::insights {

namespace {

std::string state_key(facade::FfiCardState state) {
  switch (state) {
    case facade::FfiCardState::New: return "new";
    case facade::FfiCardState::Learning: return "learning";
    case facade::FfiCardState::Review: return "review";
    case facade::FfiCardState::Relearning: return "relearning";
  }
  return "new";
}

// The front as plain text; the stored front when it is empty or the core
// cannot strip it.
std::string plain_front(StatsCore& core, const std::string& front) {
  if (front.empty()) return front;
  auto stripped = core.strip_card_html(front);
  return stripped ? *stripped : front;
}

}  // namespace

DayWindow range_window(int days, int64_t today) {
  auto start = range_start_day(days, today);
  return DayWindow{start ? std::optional<std::string>(day_text(*start)) : std::nullopt, day_text(today)};
}

CoreResult<StatsSnapshot> gather_stats(StatsCore& core, const std::string& user_id,
                                       const std::optional<std::string>& scope, int days, int64_t today) {
  const DayWindow window = range_window(days, today);
  auto range_rows = core.review_stats(user_id, scope, window);
  if (!range_rows) return std::unexpected(range_rows.error());
  auto user = core.user_stats(user_id);
  if (!user) return std::unexpected(user.error());

  StatsSnapshot snapshot;
  snapshot.review_history = stat_days(*range_rows);
  snapshot.totals = range_totals(*range_rows);
  if (days == kYearDays) {
    snapshot.heatmap_history = snapshot.review_history;
  } else {
    auto year_rows = core.review_stats(user_id, scope, range_window(kYearDays, today));
    if (!year_rows) return std::unexpected(year_rows.error());
    snapshot.heatmap_history = stat_days(*year_rows);
  }
  snapshot.current_streak = user->streak;
  snapshot.longest_streak = user->longest_streak;
  snapshot.gems = user->gems;

  if (auto time = core.time_stats(user_id, scope, window)) snapshot.time_stats = *time;
  if (auto ranking = core.card_time_ranking(user_id, scope, kRankingLimit)) {
    for (const auto& card : *ranking) {
      snapshot.card_time_ranking.push_back(
          RankedCard{card.card_id, plain_front(core, card.front), card.total_ms, card.avg_ms});
    }
  }

  auto ratings = core.rating_distribution(user_id, scope, window);
  if (!ratings) return std::unexpected(ratings.error());
  for (const auto& row : *ratings) snapshot.rating_distribution[row.rating] += row.count;
  auto states = core.card_state_distribution(user_id, scope);
  if (!states) return std::unexpected(states.error());
  for (const auto& row : *states) snapshot.state_distribution[state_key(row.state)] += row.count;

  snapshot.heatmap_counts = heatmap_counts(snapshot.heatmap_history, today);
  return snapshot;
}

}  // namespace travik::features::insights
