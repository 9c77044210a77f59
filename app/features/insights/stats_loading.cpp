/*
 * Runs the core reads for one load in sequence and assembles a StatsSnapshot from them. The range
 * read and the user read come first; the heatmap's year is then reused from the range or read
 * separately, followed by the ranking and the card states. The heatmap counts are computed last
 * from the history gathered before. A failed required read returns at once, so a partly filled
 * snapshot never leaves gather_stats.
 */
#include "stats_loading.h"

#include "stats_range.h"

namespace travik::features::insights {

namespace {

// These strings must equal the keys of kStateSlices in stats_charts.cpp, since state_slices
// ignores a key it does not know. A value outside the enum counts as "new".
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
  // When range_start_day gives no day, first_day stays empty, which DayWindow defines as the whole
  // history.
  auto start = range_start_day(days, today);
  return DayWindow{start ? std::optional<std::string>(day_text(*start)) : std::nullopt, day_text(today)};
}

namespace {

// The days of `history` within the heatmap's year ending `today`.
std::vector<StatDay> last_year_of(const std::vector<StatDay>& history, int64_t today) {
  std::vector<StatDay> year;
  for (const auto& day : history) {
    // The lower bound is exclusive: with today = 20000 the kept days are 19636 to 20000, exactly
    // 365.
    if (day.day > today - kYearDays && day.day <= today) year.push_back(day);
  }
  return year;
}

}  // namespace

CoreResult<StatsSnapshot> gather_stats(StatsCore& core, const std::string& user_id,
                                       const std::optional<std::string>& scope, int days, int64_t today) {
  const DayWindow window = range_window(days, today);
  auto range = core.range_statistics(user_id, scope, window);
  if (!range) return std::unexpected(range.error());
  auto user = core.user_stats(user_id);
  if (!user) return std::unexpected(user.error());

  StatsSnapshot snapshot;
  snapshot.review_history = stat_days(range->days);
  // The totals use the raw rows, so a row with an unreadable date still counts here although
  // stat_days leaves it out of the charts.
  snapshot.totals = range_totals(range->days);
  if (days == kYearDays) {
    snapshot.heatmap_history = snapshot.review_history;
  } else if (days == 0) {
    // The whole history holds the year already.
    snapshot.heatmap_history = last_year_of(snapshot.review_history, today);
  } else {
    auto year_rows = core.review_stats(user_id, scope, range_window(kYearDays, today));
    if (!year_rows) return std::unexpected(year_rows.error());
    snapshot.heatmap_history = stat_days(*year_rows);
  }
  snapshot.current_streak = user->streak;
  snapshot.longest_streak = user->longest_streak;
  snapshot.gems = user->gems;
  snapshot.time_stats = range->time;

  if (auto ranking = core.card_time_ranking(user_id, scope, kRankingLimit)) {
    for (const auto& card : *ranking) {
      // Each ranked card with a non-empty front costs one more core call, so kRankingLimit also
      // bounds this work when the core honours it.
      snapshot.card_time_ranking.push_back(
          RankedCard{card.card_id, plain_front(core, card.front), card.total_ms, card.avg_ms});
    }
  }
  // Adding instead of assigning merges rows that repeat a rating.
  for (const auto& row : range->ratings) snapshot.rating_distribution[row.rating] += row.count;
  auto states = core.card_state_distribution(user_id, scope);
  if (!states) return std::unexpected(states.error());
  for (const auto& row : *states) snapshot.state_distribution[state_key(row.state)] += row.count;

  // For the whole-history range the oldest kept day is today - 364, which lands on index 6, so the
  // first six of the 371 slots stay 0.
  snapshot.heatmap_counts = heatmap_counts(snapshot.heatmap_history, today);
  return snapshot;
}

}  // namespace travik::features::insights
