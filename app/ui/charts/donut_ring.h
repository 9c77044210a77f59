#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// The ring of TravikDonutChart.qml: one sector per slice, inner radius 0.55
// of the outer, a 1.5-point gap between neighbouring sectors, painted as one
// image. `progress` (0…1) grows the sweep for the entrance.
class DonutRing : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // { value, color } per slice, in drawing order (labels are the caller's).
  Q_PROPERTY(QVariantList slices READ slices WRITE set_slices NOTIFY slicesChanged)
  Q_PROPERTY(qreal total READ total NOTIFY slicesChanged)
  // The figure for the middle: -1 when the total is 0.
  Q_PROPERTY(qint64 centerFigure READ center_figure NOTIFY slicesChanged)

 public:
  explicit DonutRing(QQuickItem* parent = nullptr);

  QVariantList slices() const { return slices_; }
  void set_slices(const QVariantList& slices);
  qreal total() const;
  qint64 center_figure() const;

  void paint(QPainter* painter) override;

 signals:
  void slicesChanged();

 private:
  std::vector<double> values() const;

  QVariantList slices_;
};

}  // namespace travik::ui
