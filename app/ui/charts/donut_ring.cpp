/*
 * Paints the donut chart from a list of QML maps with a value and a color. The values are read
 * afresh from the slices on each use and handed to the geometry functions, whose clockwise degrees
 * are converted here to Qt's angles. Sectors keep the index of their slice, which is how painting
 * finds the colour.
 */
#include "app/ui/charts/donut_ring.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/ui/charts/donut_geometry.h"

namespace travik::ui {

namespace {
constexpr qreal kInnerRatio = 0.55;
// Measured along the circle halfway between the inner and outer edge.
constexpr qreal kAngularInset = 1.5;  // points between neighbouring sectors

// A ring sector; angles in Qt's convention (counter-clockwise from three
// o'clock, degrees).
QPainterPath sector_path(const QRectF& outer, const QRectF& inner, qreal start, qreal sweep) {
  QPainterPath path;
  path.arcMoveTo(outer, start);
  path.arcTo(outer, start, sweep);
  // arcTo first draws a straight line to the arc's start, which forms one side of the sector;
  // running the inner arc backwards lets closeSubpath form the other.
  path.arcTo(inner, start + sweep, -sweep);
  path.closeSubpath();
  return path;
}
}  // namespace

DonutRing::DonutRing(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void DonutRing::set_slices(const QVariantList& slices) {
  // Setting an equal list neither notifies bindings nor repaints.
  if (slices_ == slices) return;
  slices_ = slices;
  emit slicesChanged();
  update();
}

std::vector<double> DonutRing::values() const {
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(slices_.size()));
  for (const auto& slice : slices_) values.push_back(slice.toMap().value(QStringLiteral("value")).toDouble());
  return values;
}

qreal DonutRing::total() const { return donut_total(values()); }

qint64 DonutRing::center_figure() const {
  const auto figure = donut_center_figure(total());
  // QML receives -1 when there is no figure to show.
  return figure ? static_cast<qint64>(*figure) : -1;
}

void DonutRing::paint(QPainter* painter) {
  const auto all = values();
  const auto sectors = donut_sectors(all);
  const qreal side = std::min(width(), height());
  if (side <= 0) return;
  const QPointF centre(width() / 2, height() / 2);
  const qreal radius = side / 2;
  const QRectF outer(centre.x() - radius, centre.y() - radius, side, side);
  const qreal inner_radius = radius * kInnerRatio;
  const QRectF inner(centre.x() - inner_radius, centre.y() - inner_radius, 2 * inner_radius, 2 * inner_radius);
  // Slices without a sweep draw nothing, so they must not cause a gap in an otherwise whole ring.
  const auto visible = std::count_if(sectors.begin(), sectors.end(), [](const auto& s) { return s.sweep_degrees > 0; });
  // The gap as an angle at the middle of the ring; none for a lone sector.
  const qreal inset = visible > 1 ? kAngularInset / ((radius + inner_radius) / 2) * 180.0 / M_PI : 0;
  painter->setPen(Qt::NoPen);
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    // Each sector gives up half the gap at either end. With a side of 200 the mean radius is 77.5
    // and the gap about 1.1 degrees; a slice no wider than that is not drawn.
    const qreal sweep = sectors[i].sweep_degrees - inset;
    if (sweep <= 0) continue;
    const QColor color = slices_.at(static_cast<qsizetype>(i)).toMap().value(QStringLiteral("color")).value<QColor>();
    painter->setBrush(color);
    // Clockwise from twelve o'clock is negative sweep from 90° in Qt.
    const qreal start = 90 - sectors[i].start_degrees - inset / 2;
    // A lone slice fills the circle and needs no sides. The two ellipses share one path, whose
    // default odd-even fill leaves the inner one empty.
    if (sweep >= 360) {
      QPainterPath ring;
      ring.addEllipse(outer);
      ring.addEllipse(inner);
      painter->drawPath(ring);
    } else {
      painter->drawPath(sector_path(outer, inner, start, -sweep));
    }
  }
}

}  // namespace travik::ui
