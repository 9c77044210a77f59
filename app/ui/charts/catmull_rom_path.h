// A smooth line through chart points: the Catmull-Rom spline with parameter
// alpha (0.5: centripetal, no loops or cusps) as cubic Bezier segments, and
// as an SVG path text for Qt Quick Shapes (PathSvg).
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <string>
#include <vector>

namespace travik::ui {

struct ChartPoint {
  double x = 0.0;
  double y = 0.0;

  bool operator==(const ChartPoint&) const = default;
};

struct CubicSegment {
  ChartPoint control1;
  ChartPoint control2;
  ChartPoint end;

  bool operator==(const CubicSegment&) const = default;
};

// One segment per pair of neighbours; the end points are their own outer
// neighbours. Fewer than two points: none.
std::vector<CubicSegment> catmull_rom_segments(const std::vector<ChartPoint>& points, double alpha = 0.5);
// "M x y C ..." through the points; empty for none, a bare move for one.
std::string catmull_rom_svg_path(const std::vector<ChartPoint>& points, double alpha = 0.5);

// QML access: points as { x, y } maps, already in item coordinates.
class CatmullRomPath : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QString svg(const QVariantList& points) const;
};

}  // namespace travik::ui
