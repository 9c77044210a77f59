/*
 * Works out calendar days by counting back from the last one, finds the columns where the month
 * changes, and formats days for display.
 */
#include "app/ui/heatmap/year_heatmap_days.h"

#include "app/ui/heatmap/year_heatmap_geometry.h"

namespace travik::ui {

QDate heatmap_day(std::size_t index, std::size_t count, QDate end) {
  if (count == 0 || index >= count) return end;
  // The check above keeps this unsigned subtraction from wrapping. With 10 entries, index 0 lies 9
  // days back and index 9 is `end` itself.
  const auto back = static_cast<qint64>(count - 1 - index);
  const QDate day = end.addDays(-back);
  return day.isValid() ? day : end;
}

std::vector<HeatmapMonthLabel> heatmap_month_labels(std::size_t count, QDate end) {
  std::vector<HeatmapMonthLabel> labels;
  if (count == 0) return labels;
  const int weeks = heatmap_week_count(count);
  // Starts at 1 because each column is compared with the one before. If `end` is invalid, all the
  // days compare equal and no label results.
  for (int column = 1; column < weeks; ++column) {
    const QDate top = heatmap_day(static_cast<std::size_t>(column) * kHeatmapRows, count, end);
    const QDate before = heatmap_day(static_cast<std::size_t>(column - 1) * kHeatmapRows, count, end);
    if (top.month() != before.month() || top.year() != before.year()) labels.push_back({column, top});
  }
  return labels;
}

QString heatmap_tooltip(QDate day, int count, const QLocale& locale) {
  return locale.toString(day, QStringLiteral("MMM d, yyyy")) + QStringLiteral(": ") + QString::number(count) +
         QStringLiteral(" reviews");
}

QString heatmap_month_name(QDate day, const QLocale& locale) { return locale.toString(day, QStringLiteral("MMM")); }

}  // namespace travik::ui
