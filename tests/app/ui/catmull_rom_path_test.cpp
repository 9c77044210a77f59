// The chart line through its points: Catmull-Rom segments as Bézier curves.
#include "app/ui/charts/catmull_rom_path.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(CatmullRomPath, PassesThroughEveryPointWithNeighbourTangents) {
  const std::vector<ChartPoint> points = {{0, 0}, {6, 6}, {12, 0}};
  const auto segments = catmull_rom_segments(points);
  ASSERT_EQ(segments.size(), 2u);
  // First segment: the start repeats as its own neighbour.
  EXPECT_EQ(segments[0], (BezierSegment{{1, 1}, {4, 6}, {6, 6}}));
  EXPECT_EQ(segments[1], (BezierSegment{{8, 6}, {11, 1}, {12, 0}}));
  EXPECT_EQ(catmull_rom_svg_path(points),
            "M 0.00 0.00 C 1.00 1.00 4.00 6.00 6.00 6.00 C 8.00 6.00 11.00 1.00 12.00 0.00");
}

TEST(CatmullRomPath, FewPointsMakeAStraightLineADotOrNothing) {
  EXPECT_EQ(catmull_rom_svg_path({}), "");
  EXPECT_EQ(catmull_rom_svg_path({{3, 4}}), "M 3.00 4.00");
  const auto line = catmull_rom_segments({{0, 0}, {3, 3}});
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0], (BezierSegment{{0.5, 0.5}, {2.5, 2.5}, {3, 3}}));
}

}  // namespace
}  // namespace travik::ui
