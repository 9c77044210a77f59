/*
 * Turns a streak length and daily review counts into the tier, texts, activity strip and bar
 * widths of the streak card. One table of tier starts drives both the current tier and the hint
 * for the next, so the two agree on the boundaries. The strip is a list of booleans ending today,
 * and the full-week check reads only its tail. No state is kept, and the current date is passed
 * in.
 */
#include "streak_rules.h"

#include <algorithm>
#include <unordered_set>

#include "day_keys.h"

namespace travik::features::dashboard {
namespace {

constexpr int kStripDays = 30;
constexpr int kWeek = 7;
constexpr double kStripGap = 3;

// The first streak length of each tier above dormant.
struct TierStart {
  int64_t days;
  StreakTier tier;
};
// Must stay in ascending order: streak_tier keeps the last start reached, and next_tier_hint stops
// at the first one not reached.
constexpr TierStart kTierStarts[] = {{1, StreakTier::ember},
                                     {7, StreakTier::flame},
                                     {30, StreakTier::blaze},
                                     {100, StreakTier::wildfire},
                                     {365, StreakTier::eternal}};

}  // namespace

StreakTier streak_tier(int64_t streak) {
  StreakTier tier = StreakTier::dormant;
  for (const auto& start : kTierStarts) {
    // A streak of 45 passes 1, 7 and 30 and ends as blaze; 0 or a negative streak passes none and
    // stays dormant.
    if (streak >= start.days) tier = start.tier;
  }
  return tier;
}

std::string tier_name(StreakTier tier) {
  switch (tier) {
    case StreakTier::dormant: return "No streak";
    case StreakTier::ember: return "Ember";
    case StreakTier::flame: return "Flame";
    case StreakTier::blaze: return "Blaze";
    case StreakTier::wildfire: return "Wildfire";
    case StreakTier::eternal: return "Eternal";
  }
  return "";
}

std::optional<std::string> next_tier_hint(int64_t streak) {
  for (const auto& start : kTierStarts) {
    if (streak >= start.days) continue;
    // Positive here, since starts already reached were skipped: at 6 days 7 - 6 leaves 1, at 10
    // days 30 - 10 leaves 20.
    const int64_t left = start.days - streak;
    if (left == 1) return "1 day to " + tier_name(start.tier);
    return std::to_string(left) + " days to " + tier_name(start.tier);
  }
  return std::nullopt;
}

std::string streak_unit(int64_t streak) { return streak == 1 ? "day" : "days"; }

std::vector<bool> recent_days(const std::vector<HeatmapDay>& heatmap, std::chrono::year_month_day today) {
  std::unordered_set<std::string> active;
  for (const auto& day : heatmap) {
    // Repeated dates do no harm: a day is lit when at least one of its entries has a positive
    // count.
    if (day.count > 0) active.insert(day.date);
  }
  std::vector<bool> days;
  days.reserve(kStripDays);
  // Offsets run from -29 to 0, giving 30 entries with today last, the order has_full_week relies
  // on.
  for (int offset = -(kStripDays - 1); offset <= 0; ++offset) {
    days.push_back(active.contains(day_key(today, offset)));
  }
  return days;
}

bool has_full_week(const std::vector<bool>& days) {
  // Guards the iterator arithmetic below, which would reach before begin() on a shorter list.
  if (days.size() < kWeek) return false;
  return std::all_of(days.end() - kWeek, days.end(), [](bool active) { return active; });
}

std::string strip_caption(bool full_week) {
  return full_week ? "Last 30 days \u2014 a full week without a gap" : "Last 30 days";
}

double strip_cell_width(double width, int count) {
  // A count below 1 is taken as 1, which avoids dividing by zero. For 30 cells in a width of 297,
  // the 29 gaps take 87 and each cell gets 210 / 30 = 7.
  const int n = std::max(count, 1);
  return std::max((width - kStripGap * (n - 1)) / n, 1.0);
}

double merged_week_width(double cell_width) { return kWeek * cell_width + (kWeek - 1) * kStripGap; }

std::string streak_summary(int64_t streak, int64_t longest, bool full_week) {
  std::string summary = streak < 1 ? std::string("No streak yet.")
                                   : "Streak: " + std::to_string(streak) + " days, " + tier_name(streak_tier(streak)) +
                                         " tier. Longest " + std::to_string(longest) + ".";
  if (full_week) summary += " A full week without a gap.";
  return summary;
}

}  // namespace travik::features::dashboard
