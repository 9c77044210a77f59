// What the statistics screen's charts are given: the per-day history read
// into local days, the slices of the two rings, the heatmap's 371 day
// counts and the shades of its legend.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/facade/statistics_types.h"

namespace travik::features::insights {

// One day with reviews, as a local day number.
struct StatDay {
  int64_t day = 0;
  int64_t count = 0;
  double avg_ease = 0.0;

  bool operator==(const StatDay&) const = default;
};

// The core's rows in their order; a row whose day text does not read as a
// strict "yyyy-MM-dd" is left out, so no chart places it on a made-up day.
std::vector<StatDay> stat_days(std::span<const facade::FfiReviewStats> rows);

using CountsByKey = std::map<std::string, int64_t>;

struct Slice {
  std::string label;
  double value = 0.0;
  std::string color_role;  // a TravikColor name

  bool operator==(const Slice&) const = default;
};
// Always four slices in a fixed order (Again, Hard, Good, Easy; New,
// Learning, Review, Relearning), 0 for a missing key; other keys are ignored.
std::vector<Slice> rating_slices(const CountsByKey& ratings);
std::vector<Slice> state_slices(const CountsByKey& states);
// Both distribution cards show when either ring has a positive total.
bool shows_distributions(const CountsByKey& ratings, const CountsByKey& states);

inline constexpr int kHeatmapDays = 371;  // 53 weeks of 7 days
// Index 370 is today and 0 the day 370 days back; older and later days are
// left out, and of two entries for one day the later one wins.
std::vector<int> heatmap_counts(std::span<const StatDay> history, int64_t today);
int64_t heatmap_total(std::span<const int> counts);

// The fill opacity of legend level 1..4: √(level × 0.25) × 0.82 + 0.08.
double legend_opacity(int level);

}  // namespace travik::features::insights
