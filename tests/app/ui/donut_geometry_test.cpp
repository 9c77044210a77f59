/*
 * Checks how slice values become ring sectors, how they add up to a total, and how that total
 * becomes the whole number in the middle. Angles are in degrees, with 0 at the top. Sectors keep
 * the positions of their values, so a value that counts for nothing still has a sector, with no
 * sweep.
 */
#include "app/ui/charts/donut_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace travik::ui {
namespace {

TEST(DonutGeometry, SectorsTakeTheirShareClockwiseFromTheTop) {
  // 1 + 0 + 1 + 2 = 4: a quarter, nothing, a quarter, a half.
  const std::vector<double> values{1, 0, 1, 2};
  const auto sectors = donut_sectors(values);
  ASSERT_EQ(sectors.size(), 4u);
  const double starts[] = {0, 90, 90, 180};
  const double sweeps[] = {90, 0, 90, 180};
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    EXPECT_DOUBLE_EQ(sectors[i].start_degrees, starts[i]) << i;
    EXPECT_DOUBLE_EQ(sectors[i].sweep_degrees, sweeps[i]) << i;
  }
}

TEST(DonutGeometry, ALoneSliceFillsTheRing) {
  const std::vector<double> values{0, 7, 0};
  const auto sectors = donut_sectors(values);
  EXPECT_DOUBLE_EQ(sectors[1].sweep_degrees, 360);
}

TEST(DonutGeometry, NothingToShowWithoutATotal) {
  for (const std::vector<double>& values : {std::vector<double>{}, std::vector<double>{0, 0}}) {
    EXPECT_EQ(donut_total(values), 0);
    // A total of zero gives no figure at all, which differs from the figure 0 that a total of 0.5
    // gives below.
    EXPECT_FALSE(donut_center_figure(donut_total(values)).has_value());
    for (const auto& sector : donut_sectors(values)) EXPECT_EQ(sector.sweep_degrees, 0);
  }
}

TEST(DonutGeometry, CenterFigureDropsTheFraction) {
  struct Case {
    double total;
    long long figure;
  };
  // 1e30 does not fit a long long, and converting it directly would be undefined, so the figure
  // stops at the largest value.
  const Case cases[] = {{37.9, 37}, {1, 1}, {0.5, 0}, {1e30, std::numeric_limits<long long>::max()}};
  for (const auto& c : cases) {
    const auto figure = donut_center_figure(c.total);
    ASSERT_TRUE(figure.has_value()) << c.total;
    EXPECT_EQ(*figure, c.figure) << c.total;
  }
}

TEST(DonutGeometry, UnusableValuesCountAsNothing) {
  const std::vector<double> values{3, -5, std::nan(""), std::numeric_limits<double>::infinity(), 1};
  // Only 3 and 1 count, so the total is 4. The first sweeps 3/4 of 360 = 270 degrees, and the last
  // starts where it ends.
  EXPECT_DOUBLE_EQ(donut_total(values), 4);
  const auto sectors = donut_sectors(values);
  EXPECT_DOUBLE_EQ(sectors[0].sweep_degrees, 270);
  EXPECT_DOUBLE_EQ(sectors[1].sweep_degrees, 0);
  EXPECT_DOUBLE_EQ(sectors[3].sweep_degrees, 0);
  EXPECT_DOUBLE_EQ(sectors[4].start_degrees, 270);
}

}  // namespace
}  // namespace travik::ui
