/*
 * Paints one rounded square per day and answers QML's questions about positions, tooltips and
 * opacities. The setters ignore unchanged values, store new ones and emit the signals of whatever
 * depends on them, with a repaint where the picture changes. Labels, tooltips and opacities are
 * computed on request, not cached. Painting and hit testing use the same pitch and
 * column-by-column order, so an index found from a position belongs to the square drawn there.
 */
#include "app/ui/heatmap/year_heatmap_grid.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <span>

#include "app/ui/heatmap/year_heatmap_days.h"
#include "app/ui/heatmap/year_heatmap_geometry.h"

namespace travik::ui {

namespace {
constexpr qreal kCornerRadius = 2;
}

YearHeatmapGrid::YearHeatmapGrid(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // Gives the item a size from the default cell and gap, which QML may never assign.
  update_size();
}

void YearHeatmapGrid::set_counts(const QList<int>& counts) {
  if (counts_ == counts) return;
  counts_ = counts;
  emit countsChanged();
  // The labels are derived from the number of entries, so bindings to them must be evaluated again
  // too.
  emit monthLabelsChanged();
  update();
}

void YearHeatmapGrid::set_cell_size(qreal size) {
  if (qFuzzyCompare(cell_size_, size)) return;
  // A negative size is stored as 0, which makes the squares empty.
  cell_size_ = std::max<qreal>(size, 0);
  update_size();
  emit geometryChanged();
  emit monthLabelsChanged();
}

void YearHeatmapGrid::set_gap(qreal gap) {
  if (qFuzzyCompare(gap_, gap)) return;
  gap_ = std::max<qreal>(gap, 0);
  update_size();
  emit geometryChanged();
  emit monthLabelsChanged();
}

void YearHeatmapGrid::set_end_date(QDate day) {
  if (end_date_ == day) return;
  end_date_ = day;
  // endDate shares this notifier with counts. The squares depend on counts alone, so no repaint is
  // requested.
  emit countsChanged();
  emit monthLabelsChanged();
}

void YearHeatmapGrid::set_fill_color(const QColor& color) {
  if (fill_color_ == color) return;
  fill_color_ = color;
  emit colorsChanged();
  update();
}

void YearHeatmapGrid::update_size() {
  setImplicitSize(heatmap_grid_width(cell_size_, gap_), heatmap_grid_height(cell_size_, gap_));
  // Needed besides the new implicit size: an item given an explicit size keeps it, yet its squares
  // still move.
  update();
}

QVariantList YearHeatmapGrid::month_labels() const {
  QVariantList labels;
  const qreal pitch = cell_size_ + gap_;
  for (const auto& label : heatmap_month_labels(static_cast<std::size_t>(counts_.size()), end_date_)) {
    // The label starts at its column's left edge: column 4 at a pitch of 12 gives x = 48.
    labels.append(QVariantMap{{QStringLiteral("x"), label.column * pitch},
                              {QStringLiteral("text"), heatmap_month_name(label.day)}});
  }
  return labels;
}

int YearHeatmapGrid::indexAt(qreal x, qreal y) const {
  const qreal pitch = cell_size_ + gap_;
  // Negative positions are refused before the casts, which truncate towards zero and would put
  // −0.5 in column 0. The pitch check prevents a division by zero.
  if (x < 0 || y < 0 || pitch <= 0) return -1;
  const int column = static_cast<int>(x / pitch);
  const int row = static_cast<int>(y / pitch);
  if (column >= kHeatmapColumns || row >= kHeatmapRows) return -1;
  // With cell 10 and gap 2, x = 35 falls in column 2 with 11 left over, which is past the square.
  if (x - column * pitch > cell_size_ || y - row * pitch > cell_size_) return -1;  // in a gap
  const int index = column * kHeatmapRows + row;
  return index < counts_.size() ? index : -1;
}

QString YearHeatmapGrid::tooltipAt(int index) const {
  // Accepts the −1 that indexAt() returns, so its result can be passed on unchecked.
  if (index < 0 || index >= counts_.size()) return {};
  const auto count = static_cast<std::size_t>(counts_.size());
  return heatmap_tooltip(heatmap_day(static_cast<std::size_t>(index), count, end_date_), counts_.at(index));
}

qreal YearHeatmapGrid::opacityAt(int index) const {
  if (index < 0 || index >= counts_.size()) return 0;
  const std::span<const int> all(counts_.constData(), static_cast<std::size_t>(counts_.size()));
  // Uses the same scale as paint(). The maximum is taken over all the entries, so a day's opacity
  // can change when another day's count does.
  return heatmap_shade(counts_.at(index), heatmap_scale_maximum(all)).opacity;
}

void YearHeatmapGrid::paint(QPainter* painter) {
  const std::span<const int> all(counts_.constData(), static_cast<std::size_t>(counts_.size()));
  const int maximum = heatmap_scale_maximum(all);
  const qreal pitch = cell_size_ + gap_;
  // Entries past the 371st would land outside the grid and are not drawn, though they still count
  // towards `maximum`.
  const std::size_t drawn = std::min(all.size(), kHeatmapMaxCells);
  painter->setPen(Qt::NoPen);
  for (std::size_t i = 0; i < drawn; ++i) {
    const auto shade = heatmap_shade(all[i], maximum);
    QColor color = shade.empty ? QColor(Qt::white) : fill_color_;
    // Replaces any alpha that `fill_color_` has, so the opacity comes from the shade alone.
    color.setAlphaF(static_cast<float>(shade.opacity));
    const auto cell = heatmap_cell(i);
    painter->setBrush(color);
    painter->drawRoundedRect(QRectF(cell.column * pitch, cell.row * pitch, cell_size_, cell_size_), kCornerRadius,
                             kCornerRadius);
  }
}

}  // namespace travik::ui
