// A smooth line through chart points: the Catmull-Rom spline (uniform,
// tension 0.5) written as cubic Bézier segments, for a Qt Quick Shapes path.
#pragma once

#include <string>
#include <vector>

namespace travik::ui {

struct ChartPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// One segment from the previous end point to `to`.
struct BezierSegment {
  ChartPoint control1;
  ChartPoint control2;
  ChartPoint to;
  friend bool operator==(const BezierSegment&, const BezierSegment&) = default;
};

// The segments through `points` in order; the end points repeat themselves
// as their missing neighbours. None for fewer than two points.
std::vector<BezierSegment> catmull_rom_segments(const std::vector<ChartPoint>& points);

// SVG path data: "M x y" then one "C" per segment; empty for no point,
// "M x y" alone for one.
std::string catmull_rom_svg_path(const std::vector<ChartPoint>& points);

}  // namespace travik::ui
