/*
 * Checks the smooth curve drawn through chart points, first as cubic segments and then as SVG path
 * text.
 */
#include "app/ui/charts/catmull_rom_path.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(CatmullRomPath, PassesThroughEveryPointAndKeepsALineStraight) {
  const std::vector<ChartPoint> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const auto segments = catmull_rom_segments(line);
  ASSERT_EQ(segments.size(), 3u);
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].end, line[i + 1]);
    EXPECT_DOUBLE_EQ(segments[i].control1.y, 0.0);
    EXPECT_DOUBLE_EQ(segments[i].control2.y, 0.0);
  }
  // Inner controls sit a third of the way along; the ends start flat.
  EXPECT_EQ(segments[0].control1, (ChartPoint{0, 0}));
  // The middle segment runs from x = 1 to x = 2, so a third of that unit step gives 1 + 1/3 = 4/3
  // and 2 - 1/3 = 5/3.
  EXPECT_NEAR(segments[1].control1.x, 4.0 / 3.0, 1e-12);
  EXPECT_NEAR(segments[1].control2.x, 5.0 / 3.0, 1e-12);
}

TEST(CatmullRomPath, RepeatedPointsNeverDivideByZero) {
  const auto segments = catmull_rom_segments({{1, 1}, {1, 1}, {2, 5}});
  ASSERT_EQ(segments.size(), 2u);
  // The first segment has no length, so both controls fall on the point itself. A NaN from a zero
  // division would fail here, as NaN equals nothing.
  EXPECT_EQ(segments[0].control1, (ChartPoint{1, 1}));
  EXPECT_EQ(segments[0].control2, (ChartPoint{1, 1}));
}

TEST(CatmullRomPath, SvgText) {
  EXPECT_EQ(catmull_rom_svg_path({}), "");
  EXPECT_EQ(catmull_rom_svg_path({{2.5, 4}}), "M 2.5 4");
  EXPECT_EQ(catmull_rom_svg_path({{0, 0}, {3, 3}}), "M 0 0 C 0 0 3 3 3 3");
}

}  // namespace
}  // namespace travik::ui
