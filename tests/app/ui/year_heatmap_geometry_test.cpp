/*
 * Checks the year heatmap's arithmetic, from review counts and an end date to what is drawn.
 * Counts run from the oldest day to the newest; an entry's index fixes its column and row, and
 * with the number of entries and the end date it also fixes its day. Shades are scaled to the
 * busiest day, and month labels and tooltips are built from the dates.
 */
#include "app/ui/heatmap/year_heatmap_geometry.h"

#include "app/ui/heatmap/year_heatmap_days.h"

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
    // A day without reviews leaves the formula, which would give 0.08, and gets a fainter 0.05.
    // For 4 reviews it is 0.08 + 0.82·0.5 = 0.49.
    EXPECT_NEAR(heatmap_shade(counts[i], maximum).opacity, expected[i], 1e-12) << counts[i];
  }
  EXPECT_TRUE(heatmap_shade(0, maximum).empty);
  EXPECT_FALSE(heatmap_shade(1, maximum).empty);
}

TEST(YearHeatmapGeometry, ScaleMaximumIsOneBelowTwo) {
  // The maximum is at least 1, so the division c/maximum holds for an empty or all-zero year.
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
  // Column is index / 7 and row is index % 7: 364 = 52·7 starts the last column, and 370 fills it.
  const Case cases[] = {{0, 0, 0}, {6, 0, 6}, {7, 1, 0}, {364, 52, 0}, {370, 52, 6}};
  for (const auto& c : cases) {
    const auto cell = heatmap_cell(c.index);
    EXPECT_EQ(cell.column, c.column) << c.index;
    EXPECT_EQ(cell.row, c.row) << c.index;
  }
}

TEST(YearHeatmapGeometry, WeekCountAndFixedGridSize) {
  // Days / 7 rounded up, then held between 1 and 53: 365 days need 53 columns, and 1000 still get
  // 53.
  EXPECT_EQ(heatmap_week_count(0), 1);
  EXPECT_EQ(heatmap_week_count(7), 1);
  EXPECT_EQ(heatmap_week_count(8), 2);
  EXPECT_EQ(heatmap_week_count(365), 53);
  EXPECT_EQ(heatmap_week_count(1000), 53);
  // 53·(10 + 2) − 2 and 7·(10 + 2) − 2.
  EXPECT_DOUBLE_EQ(heatmap_grid_width(10, 2), 634);
  EXPECT_DOUBLE_EQ(heatmap_grid_height(10, 2), 82);
}

// A fixed locale keeps month names and date order the same on every machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(YearHeatmapDays, AYearOfCountsEndsInColumn52Row0) {
  const QDate end(2026, 3, 10);
  const auto last = heatmap_cell(364);
  EXPECT_EQ(last.column, 52);
  EXPECT_EQ(last.row, 0);
  EXPECT_EQ(heatmap_day(364, 365, end), end);
  // Entry i lies count - 1 - i days before the end, so entry 0 of 365 is 364 days back.
  EXPECT_EQ(heatmap_day(0, 365, end), QDate(2025, 3, 11));
}

TEST(YearHeatmapDays, MonthNamesWhereAColumnsTopSquareChangesMonth) {
  struct Case {
    std::size_t count;
    QDate end;
    std::vector<int> columns;
  };
  // 20 days to 10 March: the tops of the columns are 19 Feb, 26 Feb, 5 Mar.
  // 14 days to 14 March start on 1 March: column 0 is never named.
  const Case cases[] = {
      {20, QDate(2026, 3, 10), {2}},
      {14, QDate(2026, 3, 14), {}},
      {0, QDate(2026, 3, 14), {}},
  };
  for (const auto& c : cases) {
    std::vector<int> columns;
    for (const auto& label : heatmap_month_labels(c.count, c.end)) columns.push_back(label.column);
    EXPECT_EQ(columns, c.columns) << c.count;
  }
  const auto labels = heatmap_month_labels(20, QDate(2026, 3, 10));
  EXPECT_EQ(heatmap_month_name(labels.at(0).day, kEnglish), "Mar");
}

TEST(YearHeatmapDays, MoreThan371DaysNameAtMost53Columns) {
  const auto labels = heatmap_month_labels(500, QDate(2026, 3, 10));
  ASSERT_FALSE(labels.empty());
  // Columns count from 0, so 52 is the last of the 53 that fit, and 53·7 = 371 days fill them.
  EXPECT_LE(labels.back().column, 52);
  // The oldest days are drawn: column 1's top is entry 7 of 500.
  EXPECT_EQ(heatmap_day(7, 500, QDate(2026, 3, 10)), QDate(2026, 3, 10).addDays(-492));
}

TEST(YearHeatmapDays, TooltipNamesTheDayAndCount) {
  EXPECT_EQ(heatmap_tooltip(QDate(2026, 3, 5), 1, kEnglish), "Mar 5, 2026: 1 reviews");
  EXPECT_EQ(heatmap_tooltip(QDate(2025, 12, 31), 0, kEnglish), "Dec 31, 2025: 0 reviews");
}

}  // namespace
}  // namespace travik::ui
