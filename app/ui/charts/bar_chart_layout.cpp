/*
 * Computes the daily review chart without touching pixels. It first settles the day axis, then
 * places entries on it as day offsets while tracking the tallest bar, and finally derives the
 * count marks and date labels from those results. The marks therefore have to come after the bar
 * loop.
 */
#include "app/ui/charts/bar_chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace travik::ui {
namespace {

constexpr int kDefaultDays = 7;

// Entries may arrive in any order, and those with an invalid day are ignored.
DayRange domain_of(std::span<const BarChartEntry> entries, QDate today) {
  QDate first;
  QDate last;
  for (const BarChartEntry& entry : entries) {
    if (!entry.day.isValid()) continue;
    if (!first.isValid() || entry.day < first) first = entry.day;
    if (!last.isValid() || entry.day > last) last = entry.day;
  }
  // Both ends count, so seven days means today and the six before it.
  if (!first.isValid()) return {today.addDays(1 - kDefaultDays), today};
  return {first, last};
}

}  // namespace

// For a highest of 37 and a target of 4, raw is 9.25 and magnitude 1; the first factor reaching
// raw is 10, giving marks 0, 10, 20, 30, 40. A highest below 1 counts as 1, which keeps the
// logarithm defined.
std::vector<long long> count_axis_marks(long long highest, int target) {
  const long long top = std::max(highest, 1LL);
  const double raw = static_cast<double>(top) / std::max(target, 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  long long step = 1;
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    const double candidate = factor * magnitude;
    if (candidate >= raw) {
      // Small counts can yield a step that rounds to 0, which would make the loop below endless.
      step = std::max(1LL, std::llround(candidate));
      break;
    }
  }
  std::vector<long long> marks{0};
  while (marks.back() < top) marks.push_back(marks.back() + step);
  return marks;
}

std::vector<int> date_label_days(int day_count, int target) {
  std::vector<int> days;
  if (day_count <= 0) return days;
  // Divides rounding up, so the labels never exceed the target: 30 days with target 6 step by 5, 7
  // days step by 2.
  const int step = std::max(1, (day_count + target - 1) / std::max(target, 1));
  for (int day = 0; day < day_count; day += step) days.push_back(day);
  return days;
}

QString short_day_label(QDate day, const QLocale& locale) { return locale.toString(day, QStringLiteral("MMM d")); }

BarChartLayout bar_chart_layout(std::span<const BarChartEntry> entries, std::optional<DayRange> range, QDate today) {
  DayRange domain = range.value_or(domain_of(entries, today));
  if (domain.last < domain.first) std::swap(domain.first, domain.last);

  BarChartLayout layout;
  layout.first_day = domain.first;
  layout.day_count = static_cast<int>(domain.first.daysTo(domain.last)) + 1;
  long long tallest = 0;
  long long total = 0;
  for (const BarChartEntry& entry : entries) {
    // Added before the filter, so the spoken total also includes entries that get no bar.
    total += entry.count;
    if (!entry.day.isValid() || entry.day < domain.first || entry.day > domain.last) continue;
    layout.bars.push_back({entry.id, static_cast<int>(domain.first.daysTo(entry.day)), entry.count});
    tallest = std::max(tallest, entry.count);
  }
  layout.count_marks = count_axis_marks(tallest, kCountMarkTarget);
  layout.labelled_days = date_label_days(layout.day_count, kDateLabelTarget);
  layout.accessibility_label =
      QStringLiteral("Review activity chart, %1 days").arg(static_cast<qsizetype>(entries.size()));
  layout.accessibility_value = QStringLiteral("%1 total reviews").arg(total);
  return layout;
}

}  // namespace travik::ui
