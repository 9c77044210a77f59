// The statistics screen's rules without Qt: periods, days and range texts,
// totals and retention, durations, slices, the heatmap and the entrance order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/insights/stats_charts.h"
#include "app/features/insights/stats_figures.h"
#include "app/features/insights/stats_period.h"
#include "app/features/insights/stats_range.h"
#include "app/features/insights/stats_stagger.h"

namespace travik::features::insights {
namespace {

// Turns a date literal into the day number the rules calculate with, so tests can write today - 6
// or compare two dates directly. Text that parse_day rejects makes value() throw, so bad dates are
// tested through parse_day itself.
int64_t day(std::string_view text) { return parse_day(text).value(); }

TEST(StatsPeriodTest, ChipLabelsMatchExactly) {
  struct Case {
    std::string_view raw;
    std::optional<StatsPeriod> period;
    int days;
  };
  const Case cases[] = {
      {"7D", StatsPeriod::week, 7},   {"30D", StatsPeriod::month, 30},  {"3M", StatsPeriod::threeMonths, 90},
      {"1Y", StatsPeriod::year, 365}, {"All", StatsPeriod::allTime, 0}, {"30d", std::nullopt, 0},
      {"", std::nullopt, 0},          {"all", std::nullopt, 0},         {" 7D", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.raw));
    EXPECT_EQ(stats_period_from(c.raw), c.period);
    // Rows without a period stop here, so their 0 days is only a filler; for "All", 0 is the real
    // value and means no start limit.
    if (c.period) {
      EXPECT_EQ(period_days(*c.period), c.days);
      EXPECT_EQ(raw_value(*c.period), c.raw);
    }
  }
}

TEST(StatsDaysTest, OnlyStrictRealDaysParse) {
  EXPECT_EQ(day_text(day("2026-03-04")), "2026-03-04");
  // Day numbers run on without gaps across month ends and leap days, which is what lets the range
  // rules use plain addition and subtraction.
  EXPECT_EQ(day("2024-02-29") + 1, day("2024-03-01"));
  for (std::string_view bad : {"2025-02-30", "2026-3-04", "2026-03-04T00:00:00", "", "2026/03/04", "20260304xx"}) {
    EXPECT_FALSE(parse_day(bad).has_value()) << bad;
  }
}

TEST(StatsDaysTest, RangesCountTodayAndClampToOneDay) {
  const int64_t today = day("2026-04-02");
  // The range includes today, so 365 days start at today - 364.
  EXPECT_EQ(range_start_day(365, today), day("2025-04-03"));
  EXPECT_EQ(range_start_day(1, today), today);
  EXPECT_FALSE(range_start_day(0, today).has_value());
  // Today 1, six days ago 7, tomorrow 1.
  EXPECT_EQ(days_from_start(today, today), 1);
  EXPECT_EQ(days_from_start(today - 6, today), 7);
  EXPECT_EQ(days_from_start(today + 1, today), 1);
  // Half the minimum keeps today - start within int64_t, where the full minimum would overflow the
  // subtraction. The difference is still far beyond int, so the count must be capped instead of
  // wrapping.
  EXPECT_EQ(days_from_start(std::numeric_limits<int64_t>::min() / 2, today), std::numeric_limits<int>::max());
  // The sheet preselects the range's first day, or 30 days back for all time.
  EXPECT_EQ(sheet_initial_day(7, today), today - 6);
  // This is one day earlier than a 30-day range would start (today - 29), hence "31 days" once
  // today is counted.
  EXPECT_EQ(sheet_initial_day(0, today), today - 30);
  EXPECT_EQ(day_count_label(days_from_start(sheet_initial_day(0, today), today)), "31 days");
}

TEST(StatsRangeTextsTest, TitlesSubtitlesAndTheActiveChip) {
  const int64_t today = day("2026-04-02");
  // Thirty days with today counted start 29 days back, on March 4. The year is written once when
  // both ends share it, and on both ends when they differ, as in the next line.
  EXPECT_EQ(range_title(range_start_day(30, today), today), "Mar 4 \u2013 Apr 2, 2026");
  EXPECT_EQ(range_title(day("2025-12-20"), day("2026-01-05")), "Dec 20, 2025 \u2013 Jan 5, 2026");
  EXPECT_EQ(range_title(today, today), "Apr 2 \u2013 Apr 2, 2026");
  EXPECT_EQ(range_title(std::nullopt, today), "All time");

  EXPECT_EQ(range_subtitle(0), "Since you started");
  EXPECT_EQ(range_subtitle(1), "1 day");
  EXPECT_EQ(range_subtitle(30), "30 days");
  // A count of 0 is raised to one day here, whereas range_subtitle reads 0 as all time.
  EXPECT_EQ(day_count_label(0), "1 day");

  EXPECT_EQ(active_chip_id(7, true), "from");  // a custom week is not "7D"
  EXPECT_EQ(active_chip_id(7, false), "7");
  EXPECT_EQ(active_chip_id(0, false), "0");
}

TEST(StatsFiguresTest, TotalsAndRetentionOverTheRangeRows) {
  const std::vector<facade::FfiReviewStats> rows = {{"2026-03-01", 4, 2.5, 3}, {"2026-03-02", 6, 2.5, 4}};
  const RangeTotals totals = range_totals(rows);
  EXPECT_EQ(totals.total_reviews, 10);
  // Retention is taken over the summed reviews, (3 + 4) / (4 + 6) = 0.7. Averaging the daily rates
  // 3/4 and 4/6 would give about 0.708, so a quiet day would weigh as much as a busy one.
  EXPECT_DOUBLE_EQ(totals.average_retention, 0.7);
  const RangeTotals none = range_totals({});
  EXPECT_EQ(none.total_reviews, 0);
  // Without reviews there is nothing to divide by, and the result is 0.0, not NaN.
  EXPECT_EQ(none.average_retention, 0.0);
}

TEST(StatsFiguresTest, RetentionPercentAndBand) {
  struct Case {
    double fraction;
    std::string text;
    RetentionBand band;
  };
  // Percentages round down, so the text never shows a band's threshold before the band is reached:
  // 0.599 reads "59%" and stays danger. Plain truncation is not enough, though: 0.57 * 100 falls
  // just under 57 in floating point and must still read "57%". Values that are not finite get a
  // dash and the neutral band.
  const Case cases[] = {
      {0.57, "57%", RetentionBand::danger},         {0.599, "59%", RetentionBand::danger},
      {0.6, "60%", RetentionBand::warning},         {0.7999, "79%", RetentionBand::warning},
      {0.8, "80%", RetentionBand::success},         {1.0, "100%", RetentionBand::success},
      {0.0, "0%", RetentionBand::danger},           {std::nan(""), "\u2014", RetentionBand::neutral},
      {INFINITY, "\u2014", RetentionBand::neutral},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    EXPECT_EQ(retention_text(c.fraction), c.text);
    EXPECT_EQ(retention_band(c.fraction), c.band);
  }
  // Converting a double beyond int's range is undefined in C++, so the value has to be capped
  // before the cast.
  EXPECT_EQ(retention_percent(1e300), std::numeric_limits<int>::max());
}

TEST(StatsFiguresTest, DurationsInMinutesAndHours) {
  struct Case {
    int64_t ms;
    std::string text;
  };
  // Time is rounded to the nearest minute before it is split into hours: 3570000 ms is 59.5
  // minutes, becomes 60 and reads "1h", not "60m". Hours are not folded into days, so 360300000
  // ms, or 6005 minutes, reads "100h 5m".
  const Case cases[] = {{0, "0m"},         {29999, "0m"},      {30000, "1m"},
                        {59000, "1m"},     {3570000, "1h"},    {5400000, "1h 30m"},
                        {86400000, "24h"}, {3900000, "1h 5m"}, {360300000, "100h 5m"}};
  for (const auto& c : cases) EXPECT_EQ(format_duration(c.ms), c.text) << c.ms;
}

TEST(StatsChartsTest, SlicesKeepTheirOrderAndIgnoreUnknownKeys) {
  const auto ratings = rating_slices({{"good", 12}, {"superb", 99}});
  // Each known rating gets its slice even at 0, so positions and colours stay put whatever the map
  // holds.
  ASSERT_EQ(ratings.size(), 4u);
  EXPECT_EQ(ratings[0], (Slice{"Again", 0, "destructive"}));
  EXPECT_EQ(ratings[1], (Slice{"Hard", 0, "amber"}));
  EXPECT_EQ(ratings[2], (Slice{"Good", 12, "green"}));
  EXPECT_EQ(ratings[3], (Slice{"Easy", 0, "indigo"}));
  const auto states = state_slices({{"relearning", 2}, {"new", 5}});
  EXPECT_EQ(
      states,
      (std::vector<Slice>{
          {"New", 5, "indigoLight"}, {"Learning", 0, "amber"}, {"Review", 0, "emerald"}, {"Relearning", 2, "coral"}}));

  EXPECT_FALSE(shows_distributions({}, {}));
  // A count under an unknown key does not make the section appear, nor does a known key with 0;
  // one known key above 0 in either map is enough.
  EXPECT_FALSE(shows_distributions({{"superb", 3}}, {{"new", 0}}));
  EXPECT_TRUE(shows_distributions({{"again", 0}}, {{"review", 1}}));
  EXPECT_TRUE(shows_distributions({{"easy", 1}}, {}));
}

TEST(StatsChartsTest, HeatmapHas371DaysEndingToday) {
  const int64_t today = day("2026-04-02");
  const std::vector<StatDay> history = {
      {today, 5, 2.5},      {today - 370, 7, 2.5}, {today - 371, 9, 2.5},
      {today + 1, 11, 2.5}, {today - 3, 1, 2.5},   {today - 3, 4, 2.5},  // the later one wins
  };
  const auto counts = heatmap_counts(history, today);
  ASSERT_EQ(counts.size(), 371u);
  // A day's index is 370 minus its distance from today: today lands at 370, today - 370 at 0 and
  // today - 3 at 367. The total is 5 + 7 + 4 = 16.
  EXPECT_EQ(counts[370], 5);
  EXPECT_EQ(counts[0], 7);
  EXPECT_EQ(counts[367], 4);
  EXPECT_EQ(heatmap_total(counts), 16);  // 371 days back and tomorrow are not counted
}

TEST(StatsChartsTest, DayRowsThatAreNotDaysStayOutOfTheCharts) {
  const std::vector<facade::FfiReviewStats> rows = {
      {"2026-02-30", 3, 2.5, 3}, {"2026-03-01", 2, 2.1, 1}, {"", 1, 2.5, 1}};
  EXPECT_EQ(stat_days(rows), (std::vector<StatDay>{{day("2026-03-01"), 2, 2.1}}));
}

TEST(StatsChartsTest, LegendOpacitiesRiseWithTheSquareRoot) {
  // The steps shrink from 0.17 to 0.13 to 0.11, as a square root does, which keeps the low levels
  // easy to tell apart.
  const double expected[] = {0.49, 0.66, 0.79, 0.90};
  for (int level = 1; level <= 4; ++level) EXPECT_NEAR(legend_opacity(level), expected[level - 1], 0.005) << level;
}

TEST(StatsStaggerTest, SectionsMoveWithTheStrugglingSectionAndTheRings) {
  struct Case {
    bool struggling;
    bool rings;
    StaggerIndices indices;
  };
  // The struggling section adds one to each index from the third on. The rings add two from the
  // eighth on; without them those sections reuse the indices of the two before, so the entrance
  // has no gap.
  const Case cases[] = {
      {false, false, {0, 1, 1, 2, 3, 4, 5, 4, 5, 6}},
      {false, true, {0, 1, 1, 2, 3, 4, 5, 6, 7, 8}},
      {true, false, {0, 1, 2, 3, 4, 5, 6, 5, 6, 7}},
      {true, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stagger_indices(c.struggling, c.rings), c.indices) << c.struggling << c.rings;
  }
}

}  // namespace
}  // namespace travik::features::insights
