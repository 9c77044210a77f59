/*
 * Checks the streak rules: the tier and its hint, the spoken summary, the strip of the last 30
 * days and the day keys that the strip is matched by. recent_days turns dated review counts into
 * 30 flags, oldest first; has_full_week reads those flags, and its answer picks the caption. Today
 * is passed in as a fixed date, so the calendar cases stay the same whenever the tests run.
 */
#include "app/features/dashboard/streak_rules.h"

#include <gtest/gtest.h>

#include "app/features/dashboard/day_keys.h"

namespace travik::features::dashboard {
namespace {

using namespace std::chrono;

TEST(StreakTier, BoundariesAndHints) {
  struct Case {
    int64_t streak;
    StreakTier tier;
    std::optional<std::string> hint;
  };
  // The tiers start at 1, 7, 30, 100 and 365 days, and the hint is the next start minus the
  // streak: 30 - 10 = 20. A negative streak is not raised to 0 first, so -2 gives 1 - (-2) = 3.
  // The last tier has no hint.
  const Case cases[] = {
      {-2, StreakTier::dormant, "3 days to Ember"},    {0, StreakTier::dormant, "1 day to Ember"},
      {1, StreakTier::ember, "6 days to Flame"},       {6, StreakTier::ember, "1 day to Flame"},
      {7, StreakTier::flame, "23 days to Blaze"},      {10, StreakTier::flame, "20 days to Blaze"},
      {29, StreakTier::flame, "1 day to Blaze"},       {30, StreakTier::blaze, "70 days to Wildfire"},
      {99, StreakTier::blaze, "1 day to Wildfire"},    {100, StreakTier::wildfire, "265 days to Eternal"},
      {364, StreakTier::wildfire, "1 day to Eternal"}, {365, StreakTier::eternal, std::nullopt},
      {2000, StreakTier::eternal, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(streak_tier(c.streak), c.tier) << c.streak;
    EXPECT_EQ(next_tier_hint(c.streak), c.hint) << c.streak;
  }
  EXPECT_EQ(streak_unit(1), "day");
  EXPECT_EQ(streak_unit(0), "days");
  EXPECT_EQ(streak_unit(2), "days");
}

TEST(StreakSummary, SpeaksTierAndLongest) {
  EXPECT_EQ(streak_summary(12, 30, false), "Streak: 12 days, Flame tier. Longest 30.");
  // Without a current streak the longest one is left out, even though it is 4. The full week
  // sentence depends only on its flag.
  EXPECT_EQ(streak_summary(0, 4, false), "No streak yet.");
  EXPECT_EQ(streak_summary(0, 4, true), "No streak yet. A full week without a gap.");
  EXPECT_EQ(streak_summary(8, 8, true), "Streak: 8 days, Flame tier. Longest 8. A full week without a gap.");
}

// Today is 2024-03-05, so the strip runs from 2024-02-05 (a leap February)
// to 2024-03-05.
constexpr year_month_day kToday{year{2024}, March, day{5}};

TEST(RecentDays, LightsDaysWithReviewsInTheLastThirty) {
  const std::vector<HeatmapDay> heatmap = {
      {"2024-03-05", 2},  // today: last entry
      {"2024-02-29", 1},  // leap day: 5 days before today
      {"2024-02-05", 1},  // 29 days ago: first entry
      {"2024-02-04", 9},  // 30 days ago: outside
      {"2024-03-01", 0},  // no reviews
      {"garbage", 3},
  };
  const std::vector<bool> days = recent_days(heatmap, kToday);
  ASSERT_EQ(days.size(), 30u);
  // The index is 29 minus the age in days, so the leap day lands at 29 - 5 = 24. A day with 0
  // reviews stays dark, and a key that is no date is skipped.
  std::vector<bool> expected(30, false);
  expected[0] = true;
  expected[24] = true;
  expected[29] = true;
  EXPECT_EQ(days, expected);
}

TEST(RecentDays, FullWeekNeedsTodayToo) {
  std::vector<HeatmapDay> last_seven;
  for (int offset = -6; offset <= 0; ++offset) last_seven.push_back({day_key(kToday, offset), 1});
  const auto with_today = recent_days(last_seven, kToday);
  EXPECT_TRUE(has_full_week(with_today));
  EXPECT_EQ(strip_caption(has_full_week(with_today)), "Last 30 days \u2014 a full week without a gap");

  // Also seven days in a row, but shifted back by one, so the last flag is false and the week is
  // not full.
  std::vector<HeatmapDay> seven_before_today;
  for (int offset = -7; offset <= -1; ++offset) seven_before_today.push_back({day_key(kToday, offset), 1});
  const auto without_today = recent_days(seven_before_today, kToday);
  EXPECT_FALSE(has_full_week(without_today));
  EXPECT_EQ(strip_caption(false), "Last 30 days");
  // A strip shorter than seven days is never a full week, even with every flag lit.
  EXPECT_FALSE(has_full_week({true, true, true}));
}

TEST(StripGeometry, CellsFillTheWidthAndNeverVanish) {
  // 30 cells, 29 gaps of 3: (177 - 87) / 30 = 3; merged bar 7*3 + 18 = 39.
  EXPECT_DOUBLE_EQ(strip_cell_width(177, 30), 3);
  EXPECT_DOUBLE_EQ(merged_week_width(3), 39);
  // (20 - 87) / 30 is negative, so the width is held at 1.
  EXPECT_DOUBLE_EQ(strip_cell_width(20, 30), 1);
  // With no cells there is nothing to divide by, and the whole width comes back.
  EXPECT_DOUBLE_EQ(strip_cell_width(50, 0), 50);
}

TEST(DayKey, GregorianWithPaddedAsciiDigits) {
  EXPECT_EQ(day_key(year_month_day{year{2024}, January, day{7}}), "2024-01-07");
  // The offset is in days and carries across months and years. 2023 is no leap year, so the day
  // after 28 February is 1 March.
  EXPECT_EQ(day_key(year_month_day{year{2024}, January, day{1}}, -1), "2023-12-31");
  EXPECT_EQ(day_key(year_month_day{year{2023}, February, day{28}}, 1), "2023-03-01");
}

}  // namespace
}  // namespace travik::features::dashboard
