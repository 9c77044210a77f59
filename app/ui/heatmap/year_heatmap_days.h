#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <vector>

namespace travik::ui {

// The calendar side of the year heatmap: which day each entry is, where the
// month names go and what a square's tooltip says. Entries run oldest first
// and the last one is `end`.

// The day of entry `index` of `count` entries: `end` − (count − 1 − index)
// days. An index past the end gives `end`.
QDate heatmap_day(std::size_t index, std::size_t count, QDate end);

// A month name above column `column`: placed where the top square of a
// column falls in another month than the top square of the column before.
// Column 0 is never named; at most 53 columns are looked at.
struct HeatmapMonthLabel {
  int column;
  QDate day;  // the top square of the column
};
std::vector<HeatmapMonthLabel> heatmap_month_labels(std::size_t count, QDate end);

// "<abbreviated date>: <count> reviews", e.g. "Mar 5, 2026: 1 reviews" in
// English (the word does not change for one).
QString heatmap_tooltip(QDate day, int count, const QLocale& locale = QLocale());

// The abbreviated month name of `day` ("Mar" in English).
QString heatmap_month_name(QDate day, const QLocale& locale = QLocale());

}  // namespace travik::ui
