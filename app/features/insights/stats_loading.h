// One load of the statistics screen: every read it needs, made in one pass
// on a worker, with everything the screen draws prepared there (plain card
// fronts, the heatmap's day counts), so the main thread only publishes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stats_charts.h"
#include "stats_core.h"
#include "stats_figures.h"

namespace travik::features::insights {

inline constexpr int32_t kRankingLimit = 20;
inline constexpr int kYearDays = 365;

struct RankedCard {
  std::string card_id;
  std::string front;  // plain text
  int64_t total_ms = 0;
  double avg_ms = 0.0;

  bool operator==(const RankedCard&) const = default;
};

struct StatsSnapshot {
  std::vector<StatDay> review_history;   // the range's days with reviews
  std::vector<StatDay> heatmap_history;  // the last 365 days with reviews
  RangeTotals totals;
  int64_t current_streak = 0;
  int64_t longest_streak = 0;
  int64_t gems = 0;
  std::optional<facade::FfiTimeStats> time_stats;  // none when its read failed
  std::vector<RankedCard> card_time_ranking;       // empty when its read failed
  CountsByKey rating_distribution;
  CountsByKey state_distribution;
  std::vector<int> heatmap_counts;  // kHeatmapDays, today last
};

// The window of a range of `days` (0: the whole history) ending `today`.
DayWindow range_window(int days, int64_t today);

// The range's figures (days, study time, ratings), the heatmap's year, the
// user's totals and the card states are needed: the first of them that
// fails fails the load with its text. The ranking is optional. The ranges
// of 365 days and of the whole history serve the heatmap's year from their
// own read.
CoreResult<StatsSnapshot> gather_stats(StatsCore& core, const std::string& user_id,
                                       const std::optional<std::string>& scope, int days, int64_t today);

}  // namespace travik::features::insights
