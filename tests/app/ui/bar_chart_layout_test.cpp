/*
 * Turns dated review counts into the bars, axis marks and spoken texts of a chart, and checks them
 * as plain values without drawing. A range, when given, fixes the days on the axis; otherwise the
 * entries do, and with neither the days leading up to today. The last test goes through
 * TravikCharts, which takes and returns the variant maps and lists used by QML.
 */
#include "app/ui/charts/bar_chart_layout.h"
#include "app/ui/charts/daily_review_stat.h"
#include "app/ui/charts/travik_charts.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <vector>

namespace travik::ui {
namespace {

// A fixed day keeps the results independent of when the tests run.
const QDate kToday(2026, 3, 20);

TEST(BarChartLayout, RangeSpansItsDaysAndDropsEntriesOutsideIt) {
  const std::vector<BarChartEntry> entries{
      {"a", {2026, 3, 5}, 12}, {"outside", {2026, 2, 28}, 90}, {"b", {2026, 3, 1}, 3}, {"c", {2026, 3, 30}, 0}};
  const auto layout = bar_chart_layout(entries, DayRange{{2026, 3, 1}, {2026, 3, 30}}, kToday);

  EXPECT_EQ(layout.first_day, QDate(2026, 3, 1));
  EXPECT_EQ(layout.day_count, 30);
  // Offsets count from the first day as 0, so 5 March is 4 and 30 March is 29. Bars keep the order
  // of the entries, and a count of zero still gets a bar.
  const std::vector<BarChartBar> expected{{"a", 4, 12}, {"b", 0, 3}, {"c", 29, 0}};
  EXPECT_EQ(layout.bars, expected);
  // The tallest bar drawn sets the count axis; the one outside does not.
  EXPECT_EQ(layout.count_marks, (std::vector<long long>{0, 5, 10, 15}));
  // Thirty days are labelled every fifth day; the next label would be 30, past the last offset,
  // 29.
  EXPECT_EQ(layout.labelled_days, (std::vector<int>{0, 5, 10, 15, 20, 25}));
  // Every entry counts in what is read out, even one outside the range.
  EXPECT_EQ(layout.accessibility_label, "Review activity chart, 4 days");
  // 12 + 90 + 3 + 0 makes 105, with the 90 coming from the entry that is not drawn.
  EXPECT_EQ(layout.accessibility_value, "105 total reviews");
}

TEST(BarChartLayout, WithoutARangeTheEntriesSpanTheAxis) {
  const std::vector<BarChartEntry> entries{{"late", {2026, 3, 9}, 4}, {"early", {2026, 3, 7}, 2}};
  const auto layout = bar_chart_layout(entries, std::nullopt, kToday);
  EXPECT_EQ(layout.first_day, QDate(2026, 3, 7));
  // Both end days count: 7, 8 and 9 March.
  EXPECT_EQ(layout.day_count, 3);
  // The later entry was given first and stays first; the axis start comes from the earliest day,
  // not the first entry.
  EXPECT_EQ(layout.bars.front().day_offset, 2);
  EXPECT_EQ(layout.labelled_days, (std::vector<int>{0, 1, 2}));
}

TEST(BarChartLayout, EmptyDataStillHasAxesAndReadsOutZero) {
  const auto ranged = bar_chart_layout({}, DayRange{{2026, 1, 1}, {2026, 1, 30}}, kToday);
  EXPECT_EQ(ranged.day_count, 30);
  EXPECT_TRUE(ranged.bars.empty());
  EXPECT_EQ(ranged.count_marks, (std::vector<long long>{0, 1}));
  EXPECT_EQ(ranged.accessibility_label, "Review activity chart, 0 days");
  EXPECT_EQ(ranged.accessibility_value, "0 total reviews");

  const auto unranged = bar_chart_layout({}, std::nullopt, kToday);
  // With neither range nor entries the axis covers seven days ending today, 14 to 20 March.
  EXPECT_EQ(unranged.first_day, QDate(2026, 3, 14));
  EXPECT_EQ(unranged.day_count, 7);
}

TEST(BarChartLayout, CountMarksAreRoundStepsCoveringTheTallestBar) {
  struct Case {
    long long highest;
    std::vector<long long> marks;
  };
  // The steps are 1, 2 or 5 times a power of ten, with at most four of them here. For 40, four
  // steps of 10 suffice; 41 would need a fifth, so the step becomes 20 and the axis ends at 60.
  const std::vector<Case> cases{
      {0, {0, 1}},           {3, {0, 1, 2, 3}},
      {7, {0, 2, 4, 6, 8}},  {40, {0, 10, 20, 30, 40}},
      {41, {0, 20, 40, 60}}, {1234, {0, 500, 1000, 1500}},
  };
  for (const Case& c : cases) EXPECT_EQ(count_axis_marks(c.highest, 4), c.marks) << c.highest;
}

TEST(BarChartLayout, DayLabelsAreAbbreviatedMonthAndDay) {
  // The locale is fixed so that the machine's own language does not change the text.
  EXPECT_EQ(short_day_label({2026, 3, 5}, QLocale(QLocale::English, QLocale::UnitedStates)), "Mar 5");
  EXPECT_EQ(short_day_label({2026, 12, 25}, QLocale(QLocale::English, QLocale::UnitedStates)), "Dec 25");
}

TEST(TravikCharts, ReadsDailyReviewStatsAndPlainObjectsAlike) {
  TravikCharts charts(app::AppClock::system());  // the data's days, not today's, bound the chart
  // Three in the afternoon, to show that the time of day does not move an entry off its day.
  const QDateTime march5 = QDate(2026, 3, 5).startOfDay().addSecs(15 * 3600);
  const QVariantList data{
      charts.dailyReviewStat("x", march5, 8, 2.5),
      QVariantMap{{"id", "y"}, {"date", QDate(2026, 3, 7).startOfDay()}, {"count", 2}},
  };
  // The empty map stands for no range, so the axis runs from 5 to 7 March.
  const QVariantMap layout = charts.barChartLayout(data, {});
  EXPECT_EQ(layout["dayCount"].toInt(), 3);
  const QVariantList bars = layout["bars"].toList();
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars[0].toMap()["id"].toString(), "x");
  EXPECT_EQ(bars[0].toMap()["day"].toInt(), 0);
  EXPECT_EQ(bars[1].toMap()["day"].toInt(), 2);
  EXPECT_EQ(layout["accessibilityValue"].toString(), "10 total reviews");

  // The average ease is drawn and read out nowhere.
  const QVariantList other_ease{charts.dailyReviewStat("x", march5, 8, 1.3), data[1]};
  // Only the last argument differs, 1.3 instead of 2.5, so the whole layout must come out equal.
  EXPECT_EQ(charts.barChartLayout(other_ease, {}), layout);
}

}  // namespace
}  // namespace travik::ui
