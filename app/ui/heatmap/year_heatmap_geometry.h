#pragma once

#include <cstddef>
#include <span>

namespace travik::ui {

// Geometry and shading of the year heatmap: one square per day in columns of
// seven, oldest first, at most 53 columns (371 days). Rows are positions in
// the run of days, not weekdays. Sizes are in the caller's units.
struct HeatmapCell {
  int column;
  int row;
};

inline constexpr int kHeatmapColumns = 53;
inline constexpr int kHeatmapRows = 7;
inline constexpr std::size_t kHeatmapMaxCells = kHeatmapColumns * kHeatmapRows;

// Where entry `index` sits.
HeatmapCell heatmap_cell(std::size_t index);

// Columns in use: (count + 6) / 7, between 1 and 53.
int heatmap_week_count(std::size_t day_count);

// The grid keeps its full 53 × 7 size however few days there are.
double heatmap_grid_width(double cell, double gap);
double heatmap_grid_height(double cell, double gap);

// The count that shades fully: the largest count when it is 2 or more, else 1.
int heatmap_scale_maximum(std::span<const int> counts);

// Fill opacity of a day: 0.05 (white, an empty day) below 1, otherwise
// 0.08 + 0.82 × √(count / maximum) in the accent colour.
struct HeatmapShade {
  bool empty;
  double opacity;
};
HeatmapShade heatmap_shade(int count, int scale_maximum);

}  // namespace travik::ui
