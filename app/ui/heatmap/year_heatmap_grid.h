#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// The squares of the year heatmap, painted as one image (up to 371 squares
// would otherwise be 371 items). Sized to the full 53 × 7 grid whatever the
// number of days. YearHeatmap.qml adds the month row and the tooltips.
class YearHeatmapGrid : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // One count per day, oldest first; the last is `endDate`.
  Q_PROPERTY(QList<int> counts READ counts WRITE set_counts NOTIFY countsChanged)
  Q_PROPERTY(qreal cellSize READ cell_size WRITE set_cell_size NOTIFY geometryChanged)
  Q_PROPERTY(qreal gap READ gap WRITE set_gap NOTIFY geometryChanged)
  Q_PROPERTY(QDate endDate READ end_date WRITE set_end_date NOTIFY countsChanged)
  // Fill of a day with reviews (drawn at its shade's opacity).
  Q_PROPERTY(QColor fillColor READ fill_color WRITE set_fill_color NOTIFY colorsChanged)
  // { x, text } per month name, x from the grid's leading edge.
  Q_PROPERTY(QVariantList monthLabels READ month_labels NOTIFY monthLabelsChanged)

 public:
  explicit YearHeatmapGrid(QQuickItem* parent = nullptr);

  QList<int> counts() const { return counts_; }
  void set_counts(const QList<int>& counts);
  qreal cell_size() const { return cell_size_; }
  void set_cell_size(qreal size);
  qreal gap() const { return gap_; }
  void set_gap(qreal gap);
  QDate end_date() const { return end_date_; }
  void set_end_date(QDate day);
  QColor fill_color() const { return fill_color_; }
  void set_fill_color(const QColor& color);
  QVariantList month_labels() const;

  // The entry drawn at (x, y), or -1 between squares and outside them.
  Q_INVOKABLE int indexAt(qreal x, qreal y) const;
  // The tooltip of entry `index` ("" for none).
  Q_INVOKABLE QString tooltipAt(int index) const;
  // The fill opacity of entry `index` (0.05 for an empty day).
  Q_INVOKABLE qreal opacityAt(int index) const;

  void paint(QPainter* painter) override;

 signals:
  void countsChanged();
  void geometryChanged();
  void colorsChanged();
  void monthLabelsChanged();

 private:
  void update_size();

  QList<int> counts_;
  qreal cell_size_ = 10;
  qreal gap_ = 2;
  QDate end_date_;  // given by YearHeatmap.qml; no day (no labels) before
  QColor fill_color_{0x81, 0x8c, 0xf8};
};

}  // namespace travik::ui
