#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace travik::ui {

// One entry of the chart's data: the bar's identity, its calendar day and
// its review count.
struct BarChartEntry {
  QString id;
  QDate day;
  long long count = 0;
};

// The days the horizontal axis spans, both ends included.
struct DayRange {
  QDate first;
  QDate last;
};

struct BarChartBar {
  QString id;
  int day_offset = 0;  // days after the axis' first day
  long long count = 0;
  friend bool operator==(const BarChartBar&, const BarChartBar&) = default;
};

// Everything the daily review bar chart draws and reads out, apart from
// pixels: the day axis, the bars on it, the count axis' marks, the days that
// carry a date label and the accessibility texts.
struct BarChartLayout {
  QDate first_day;
  int day_count = 0;
  std::vector<BarChartBar> bars;       // in the caller's order
  std::vector<long long> count_marks;  // from 0 up to at least the tallest bar
  std::vector<int> labelled_days;      // offsets of the days with a date label
  QString accessibility_label;
  QString accessibility_value;
};

inline constexpr int kCountMarkTarget = 4;
inline constexpr int kDateLabelTarget = 6;

// With a range the axis spans exactly its days and entries outside it get no
// bar; without one it spans the entries' first to last day, or the week
// ending today when there are none.
BarChartLayout bar_chart_layout(std::span<const BarChartEntry> entries, std::optional<DayRange> range, QDate today);

// About `target` evenly stepped marks from 0, in steps of 1, 2 or 5 times a
// power of ten, the last one at or above `highest`.
std::vector<long long> count_axis_marks(long long highest, int target);

// Offsets of about `target` evenly spread days of an axis of `day_count` days.
std::vector<int> date_label_days(int day_count, int target);

// Abbreviated month name and day number in the locale ("Mar 5").
QString short_day_label(QDate day, const QLocale& locale);

}  // namespace travik::ui
