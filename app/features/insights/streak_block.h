// The streak block under the overview tiles: today's reviews, whether the
// streak is at risk, and the range's activity line. Day numbers are local
// days (see stats_range.h). Pure functions; no Qt, no I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stats_charts.h"

namespace travik::features::insights {

// The count of the first entry on `today`; 0 when none is.
int64_t reviews_today(const std::vector<StatDay>& heatmap, int64_t today);
// A running streak with nothing reviewed today.
bool streak_at_risk(int64_t streak, int64_t reviews_today);
// Entries with at least one review (entries, not distinct days).
int active_days(const std::vector<StatDay>& history);
// The longest run of consecutive days with reviews; two entries of one day
// count once.
int best_run_days(const std::vector<StatDay>& history);
// "3 active days in this range · best run 2 days"; none without activity.
std::optional<std::string> activity_summary(const std::vector<StatDay>& history);

}  // namespace travik::features::insights
