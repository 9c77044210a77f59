// The streak card's rules: the tier of a streak, the days left to the next
// tier, the 30-day activity strip with its merged full-week bar, and the
// card's spoken summary.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dashboard_records.h"

namespace travik::features::dashboard {

enum class StreakTier { dormant, ember, flame, blaze, wildfire, eternal };

// < 1 dormant, 1-6 ember, 7-29 flame, 30-99 blaze, 100-364 wildfire, >= 365 eternal.
StreakTier streak_tier(int64_t streak);
// "No streak", "Ember", "Flame", "Blaze", "Wildfire", "Eternal".
std::string tier_name(StreakTier tier);

// "1 day to Flame", "20 days to Blaze"; none from 365 days on.
std::optional<std::string> next_tier_hint(int64_t streak);

// "day" for exactly 1, else "days".
std::string streak_unit(int64_t streak);

// The last 30 local days, oldest first and `today` last: true for a day with
// at least one review in `heatmap` (keys "yyyy-MM-dd"; counts <= 0 light
// nothing).
std::vector<bool> recent_days(const std::vector<HeatmapDay>& heatmap, std::chrono::year_month_day today);

// At least 7 days and the last 7 (today included) all active.
bool has_full_week(const std::vector<bool>& days);

// "Last 30 days", with " — a full week without a gap" for a full week.
std::string strip_caption(bool full_week);

// Width of one of `count` cells filling `width` with 3-point gaps; never
// below 1. The merged week bar spans seven cells and their six gaps.
double strip_cell_width(double width, int count);
double merged_week_width(double cell_width);

// "No streak yet." or "Streak: 12 days, Flame tier. Longest 30.", with
// " A full week without a gap." appended for a full week.
std::string streak_summary(int64_t streak, int64_t longest, bool full_week);

}  // namespace travik::features::dashboard
