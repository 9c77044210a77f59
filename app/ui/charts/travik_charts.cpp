/*
 * Converts chart data between QML values and the plain structs of the layout code. barChartLayout
 * reads each datum through entry_of and the range through range_of, hands both to bar_chart_layout
 * with the clock's local day, and repacks the result under the string keys QML reads.
 * lineChartPath makes the same round trip for points. The only state is the clock that create
 * takes from the engine, so the engine needs its clock before QML first asks for this singleton.
 */
#include "app/ui/charts/travik_charts.h"

#include <QDateTime>
#include <QLocale>
#include <vector>

#include "app/ui/charts/bar_chart_layout.h"
#include "app/ui/charts/catmull_rom_path.h"
#include "app/ui/charts/daily_review_stat.h"
#include "app/ui/clock/travik_clock.h"

namespace travik::ui {
namespace {

// A moment's calendar day where the user is.
QDate local_day(const QVariant& moment) { return moment.toDateTime().toLocalTime().date(); }

// A value made by dailyReviewStat is recognised by its exact metatype; anything else is read as a
// map, where a missing key gives an empty id, an invalid day or a count of 0. Both routes convert
// to local time before dropping the time of day, so 23:30 UTC falls on the next day for a user at
// UTC+1.
BarChartEntry entry_of(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<DailyReviewStat>()) {
    const auto stat = value.value<DailyReviewStat>();
    return {stat.id, stat.date.toLocalTime().date(), stat.count};
  }
  const QVariantMap map = value.toMap();
  return {map.value(QStringLiteral("id")).toString(), local_day(map.value(QStringLiteral("date"))),
          map.value(QStringLiteral("count")).toLongLong()};
}

// A null value becomes an empty map whose dates are invalid, so it gives no range, just as a range
// with one end missing does.
std::optional<DayRange> range_of(const QVariant& value) {
  const QVariantMap map = value.toMap();
  const QDate first = local_day(map.value(QStringLiteral("from")));
  const QDate last = local_day(map.value(QStringLiteral("to")));
  if (!first.isValid() || !last.isValid()) return std::nullopt;
  return DayRange{first, last};
}

}  // namespace

TravikCharts* TravikCharts::create(QQmlEngine* engine, QJSEngine*) {
  const TravikClock* clock = travik_clock_of(engine);
  // The new object keeps its own copy of the AppClock. When there is no clock, travik_clock_of has
  // already logged why.
  return clock ? new TravikCharts(clock->clock()) : nullptr;
}

QVariantMap TravikCharts::barChartLayout(const QVariantList& data, const QVariant& dateRange) const {
  std::vector<BarChartEntry> entries;
  entries.reserve(static_cast<std::size_t>(data.size()));
  for (const QVariant& value : data) entries.push_back(entry_of(value));
  const BarChartLayout layout = bar_chart_layout(entries, range_of(dateRange), clock_.today_local());

  QVariantList bars;
  for (const BarChartBar& bar : layout.bars)
    bars.append(QVariantMap{
        {QStringLiteral("id"), bar.id}, {QStringLiteral("day"), bar.day_offset}, {QStringLiteral("count"), bar.count}});
  QVariantList marks;
  for (long long mark : layout.count_marks) marks.append(mark);
  QVariantList labels;
  const QLocale locale;
  // Labelled days are offsets from first_day: offset 3 with a first day of 1 May is labelled as 4
  // May.
  for (int day : layout.labelled_days)
    labels.append(QVariantMap{{QStringLiteral("day"), day},
                              {QStringLiteral("text"), short_day_label(layout.first_day.addDays(day), locale)}});
  return {
      {QStringLiteral("firstDay"), layout.first_day.startOfDay()},
      {QStringLiteral("dayCount"), layout.day_count},
      {QStringLiteral("bars"), bars},
      {QStringLiteral("countMarks"), marks},
      {QStringLiteral("dateLabels"), labels},
      {QStringLiteral("accessibilityLabel"), layout.accessibility_label},
      {QStringLiteral("accessibilityValue"), layout.accessibility_value},
  };
}

QVariant TravikCharts::dailyReviewStat(const QString& id, const QDateTime& date, int count, double avgEase) const {
  return QVariant::fromValue(DailyReviewStat{id, date, count, avgEase});
}

QString TravikCharts::lineChartPath(const QVariantList& points) const {
  std::vector<ChartPoint> chart;
  for (const QVariant& value : points) {
    const QVariantMap point = value.toMap();
    chart.push_back({point.value("x").toDouble(), point.value("y").toDouble()});
  }
  return QString::fromStdString(catmull_rom_svg_path(chart));
}

}  // namespace travik::ui
