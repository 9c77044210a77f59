/*
 * Converts chart points into a smooth curve that passes through each of them. Every pair of
 * neighbours becomes one cubic Bezier segment, whose controls depend on the points just before and
 * after the pair. The QML entry point filters its input, and the segments are then written out as
 * SVG path text.
 */
#include "catmull_rom_path.h"

#include <QVariantMap>
#include <cmath>
#include <sstream>

namespace travik::ui {

namespace {

ChartPoint scaled_sum(double a, ChartPoint p, double b, ChartPoint q, double c, ChartPoint r, double divisor) {
  return {(a * p.x + b * q.x + c * r.x) / divisor, (a * p.y + b * q.y + c * r.y) / divisor};
}

// The distance raised to alpha; with 0.5 it is the square root, so a gap of 4 gives 2.
double knot(ChartPoint a, ChartPoint b, double alpha) { return std::pow(std::hypot(b.x - a.x, b.y - a.y), alpha); }

// The Bezier control next to `p1` on the way from p1 to p2, with p0 before.
ChartPoint control(ChartPoint p0, ChartPoint p1, ChartPoint p2, double alpha) {
  const double d1 = knot(p0, p1, alpha);
  const double d2 = knot(p1, p2, alpha);
  // Coinciding points would make the divisor zero. This is also the normal case at both ends of
  // the line, where the end point is its own neighbour and the control falls onto it.
  if (d1 == 0.0 || d2 == 0.0) return p1;
  // With points at x = 0, 1, 2 both knots are 1, so the control is (2 - 0 + 6 * 1) / 6, about
  // 1.33.
  return scaled_sum(d1 * d1, p2, -d2 * d2, p0, 2 * d1 * d1 + 3 * d1 * d2 + d2 * d2, p1, 3 * d1 * (d1 + d2));
}

}  // namespace

std::vector<CubicSegment> catmull_rom_segments(const std::vector<ChartPoint>& points, double alpha) {
  std::vector<CubicSegment> segments;
  if (points.size() < 2) return segments;
  const size_t last = points.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    const ChartPoint p0 = points[i == 0 ? 0 : i - 1];
    const ChartPoint p1 = points[i];
    const ChartPoint p2 = points[i + 1];
    const ChartPoint p3 = points[i + 1 == last ? last : i + 2];
    // The second control is the same calculation seen from p2 backwards, hence the reversed
    // arguments.
    segments.push_back({control(p0, p1, p2, alpha), control(p3, p2, p1, alpha), p2});
  }
  return segments;
}

std::string catmull_rom_svg_path(const std::vector<ChartPoint>& points, double alpha) {
  if (points.empty()) return {};
  std::ostringstream out;
  // SVG needs a point as decimal separator, whatever the global locale uses.
  out.imbue(std::locale::classic());
  out << "M " << points.front().x << ' ' << points.front().y;
  for (const auto& s : catmull_rom_segments(points, alpha)) {
    out << " C " << s.control1.x << ' ' << s.control1.y << ' ' << s.control2.x << ' ' << s.control2.y << ' '
        << s.end.x << ' ' << s.end.y;
  }
  return out.str();
}

QString CatmullRomPath::svg(const QVariantList& points) const {
  std::vector<ChartPoint> plain;
  plain.reserve(size_t(points.size()));
  for (const auto& point : points) {
    const QVariantMap map = point.toMap();
    const double x = map.value("x").toDouble();
    const double y = map.value("y").toDouble();
    // A point with a non-finite coordinate is left out, and the curve joins its neighbours
    // directly.
    if (std::isfinite(x) && std::isfinite(y)) plain.push_back({x, y});
  }
  return QString::fromStdString(catmull_rom_svg_path(plain));
}

}  // namespace travik::ui
