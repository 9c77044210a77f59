#include "app/ui/heatmap/year_heatmap_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::ui {
namespace {

TEST(YearHeatmapGeometry, ShadesAgainstTheBusiestDay) {
  const std::vector<int> counts{0, 1, 4, 16};
  const int maximum = heatmap_scale_maximum(counts);
  ASSERT_EQ(maximum, 16);
  // 0.08 + 0.82·√(c/16): √(1/16) = 0.25, √(4/16) = 0.5, √1 = 1.
  const double expected[] = {0.05, 0.285, 0.49, 0.9};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    EXPECT_NEAR(heatmap_shade(counts[i], maximum).opacity, expected[i], 1e-12) << counts[i];
  }
  EXPECT_TRUE(heatmap_shade(0, maximum).empty);
  EXPECT_FALSE(heatmap_shade(1, maximum).empty);
}

TEST(YearHeatmapGeometry, ScaleMaximumIsOneBelowTwo) {
  EXPECT_EQ(heatmap_scale_maximum(std::vector<int>{}), 1);
  EXPECT_EQ(heatmap_scale_maximum(std::vector<int>{0, 0}), 1);
  // A lone day with one review shades fully.
  const std::vector<int> one{0, 1, 0};
  EXPECT_NEAR(heatmap_shade(1, heatmap_scale_maximum(one)).opacity, 0.9, 1e-12);
}

TEST(YearHeatmapGeometry, CellsRunDownColumnsOfSeven) {
  struct Case {
    std::size_t index;
    int column, row;
  };
  const Case cases[] = {{0, 0, 0}, {6, 0, 6}, {7, 1, 0}, {364, 52, 0}, {370, 52, 6}};
  for (const auto& c : cases) {
    const auto cell = heatmap_cell(c.index);
    EXPECT_EQ(cell.column, c.column) << c.index;
    EXPECT_EQ(cell.row, c.row) << c.index;
  }
}

TEST(YearHeatmapGeometry, WeekCountAndFixedGridSize) {
  EXPECT_EQ(heatmap_week_count(0), 1);
  EXPECT_EQ(heatmap_week_count(7), 1);
  EXPECT_EQ(heatmap_week_count(8), 2);
  EXPECT_EQ(heatmap_week_count(365), 53);
  EXPECT_EQ(heatmap_week_count(1000), 53);
  // 53·(10 + 2) − 2 and 7·(10 + 2) − 2.
  EXPECT_DOUBLE_EQ(heatmap_grid_width(10, 2), 634);
  EXPECT_DOUBLE_EQ(heatmap_grid_height(10, 2), 82);
}

}  // namespace
}  // namespace travik::ui
