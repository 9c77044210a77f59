/*
 * Stateless arithmetic that places days in columns of seven, sizes the grid and turns counts into
 * opacities.
 */
#include "app/ui/heatmap/year_heatmap_geometry.h"

#include <algorithm>
#include <cmath>

namespace travik::ui {

HeatmapCell heatmap_cell(std::size_t index) {
  const auto column = static_cast<int>(index / kHeatmapRows);
  return {column, static_cast<int>(index) - column * kHeatmapRows};
}

int heatmap_week_count(std::size_t day_count) {
  // Rounds up to whole columns: 8 days give 14 / 7 = 2. No days give 0, raised to 1 below.
  const auto weeks = (day_count + 6) / kHeatmapRows;
  return static_cast<int>(std::clamp<std::size_t>(weeks, 1, kHeatmapColumns));
}

// The last column has no gap after it: cell 10 and gap 2 give 53 × 12 − 2 = 634.
double heatmap_grid_width(double cell, double gap) { return kHeatmapColumns * (cell + gap) - gap; }

double heatmap_grid_height(double cell, double gap) { return kHeatmapRows * (cell + gap) - gap; }

int heatmap_scale_maximum(std::span<const int> counts) {
  const int largest = counts.empty() ? 0 : *std::ranges::max_element(counts);
  return largest >= 2 ? largest : 1;
}

HeatmapShade heatmap_shade(int count, int scale_maximum) {
  if (count < 1) return {true, 0.05};
  const double ratio = static_cast<double>(count) / std::max(scale_maximum, 1);
  // The square root lifts low counts: 1 out of 4 gives 0.08 + 0.82 × 0.5 = 0.49.
  return {false, 0.08 + 0.82 * std::sqrt(ratio)};
}

}  // namespace travik::ui
