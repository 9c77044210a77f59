/*
 * Turns per-day rows and keyed counts into values the charts can draw. Two fixed tables drive the
 * rings: slices_of walks a table and looks each key up in the counts, so order, labels and colours
 * never depend on the data. The heatmap works on day numbers, placing each StatDay by its distance
 * from today. Nothing here keeps state between calls.
 */
#include "stats_charts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "stats_range.h"

namespace travik::features::insights {

namespace {

struct SliceKind {
  std::string_view key;
  std::string_view label;
  std::string_view color_role;
};

constexpr std::array<SliceKind, 4> kRatingSlices = {{{"again", "Again", "destructive"},
                                                     {"hard", "Hard", "amber"},
                                                     {"good", "Good", "green"},
                                                     {"easy", "Easy", "indigo"}}};
constexpr std::array<SliceKind, 4> kStateSlices = {{{"new", "New", "indigoLight"},
                                                    {"learning", "Learning", "amber"},
                                                    {"review", "Review", "emerald"},
                                                    {"relearning", "Relearning", "coral"}}};

// Walking the table rather than the map is what drops unknown keys and fills missing ones with 0.
std::vector<Slice> slices_of(const std::array<SliceKind, 4>& kinds, const CountsByKey& counts) {
  std::vector<Slice> slices;
  slices.reserve(kinds.size());
  for (const auto& kind : kinds) {
    auto found = counts.find(std::string(kind.key));
    double value = found == counts.end() ? 0.0 : static_cast<double>(found->second);
    slices.push_back(Slice{std::string(kind.label), value, std::string(kind.color_role)});
  }
  return slices;
}

double sum_of(const std::vector<Slice>& slices) {
  double sum = 0.0;
  for (const auto& slice : slices) sum += slice.value;
  return sum;
}

}  // namespace

std::vector<StatDay> stat_days(std::span<const facade::FfiReviewStats> rows) {
  std::vector<StatDay> days;
  days.reserve(rows.size());
  for (const auto& row : rows) {
    // A skipped row makes the result shorter than the input, so positions in the two lists need
    // not match.
    auto day = parse_day(row.date);
    if (!day) continue;
    days.push_back(StatDay{*day, row.count, row.avg_ease});
  }
  return days;
}

std::vector<Slice> rating_slices(const CountsByKey& ratings) { return slices_of(kRatingSlices, ratings); }

std::vector<Slice> state_slices(const CountsByKey& states) { return slices_of(kStateSlices, states); }

bool shows_distributions(const CountsByKey& ratings, const CountsByKey& states) {
  // Summing the slices rather than the raw maps means a count under an unknown key cannot make the
  // cards appear with empty rings.
  return sum_of(rating_slices(ratings)) > 0 || sum_of(state_slices(states)) > 0;
}

std::vector<int> heatmap_counts(std::span<const StatDay> history, int64_t today) {
  std::vector<int> counts(kHeatmapDays, 0);
  for (const auto& entry : history) {
    // With 371 days, an entry for today gets 370 - 0 = 370, one from 370 days ago gets 0, and
    // tomorrow's gets 371 and is skipped below.
    const int64_t index = (kHeatmapDays - 1) - (today - entry.day);
    if (index < 0 || index >= kHeatmapDays) continue;
    // Clamping before the cast keeps the narrowing in range: 3,000,000,000 becomes 2,147,483,647
    // and a negative count becomes 0.
    counts[static_cast<size_t>(index)] =
        static_cast<int>(std::clamp<int64_t>(entry.count, 0, std::numeric_limits<int>::max()));
  }
  return counts;
}

int64_t heatmap_total(std::span<const int> counts) {
  int64_t total = 0;
  for (int count : counts) total += count;
  return total;
}

// Level 1 gives 0.5 × 0.82 + 0.08 = 0.49 and level 4 gives 0.90; a negative level would make the
// root NaN.
double legend_opacity(int level) { return std::sqrt(level * 0.25) * 0.82 + 0.08; }

}  // namespace travik::features::insights
