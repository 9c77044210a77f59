#include "catmull_rom_path.h"

#include <cstdio>

namespace travik::ui {
namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string point_text(const ChartPoint& p) { return number(p.x) + " " + number(p.y); }

}  // namespace

std::vector<BezierSegment> catmull_rom_segments(const std::vector<ChartPoint>& points) {
  std::vector<BezierSegment> segments;
  if (points.size() < 2) return segments;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const ChartPoint& p0 = points[i == 0 ? 0 : i - 1];
    const ChartPoint& p1 = points[i];
    const ChartPoint& p2 = points[i + 1];
    const ChartPoint& p3 = points[i + 2 < points.size() ? i + 2 : i + 1];
    segments.push_back({{p1.x + (p2.x - p0.x) / 6.0, p1.y + (p2.y - p0.y) / 6.0},
                        {p2.x - (p3.x - p1.x) / 6.0, p2.y - (p3.y - p1.y) / 6.0},
                        p2});
  }
  return segments;
}

std::string catmull_rom_svg_path(const std::vector<ChartPoint>& points) {
  if (points.empty()) return {};
  std::string path = "M " + point_text(points.front());
  for (const auto& segment : catmull_rom_segments(points)) {
    path += " C " + point_text(segment.control1) + " " + point_text(segment.control2) + " " + point_text(segment.to);
  }
  return path;
}

}  // namespace travik::ui
