/*
 * Checks two pure questions about a stats row on a given day: which streak to show, and whether
 * that day already counts as studied. Both take the day as an argument, so no clock or database is
 * involved.
 */
#include "core/gamification/standing_streak.h"

#include <gtest/gtest.h>

namespace travik::gamification {
namespace {

// A row with a streak of 5 and the given last day, so a shown value of 5 means the streak stands
// and 0 means it is lost.
UserStats five_days_last(std::optional<std::string> day) {
  UserStats stats;
  stats.user_id = "local";
  stats.streak = 5;
  stats.last_review_date = std::move(day);
  return stats;
}

// Today is 2026-03-10 throughout.
TEST(StandingStreakTest, AStreakStandsUntilItsGapOutgrowsTheFreezes) {
  struct Case {
    const char* name;
    std::optional<std::string> last_day;
    int64_t freezes;
    int32_t shown;
  };
  // The days strictly between the last day and today are the missed ones. From 2026-03-06 to
  // 2026-03-10 these are the 7th, 8th and 9th, so two freezes show 0 and three show 5. A last day
  // that is in the future or unreadable gives no gap to count, and the streak stands.
  const Case cases[] = {
      {"studied today", "2026-03-10", 0, 5},
      {"studied yesterday", "2026-03-09", 0, 5},
      {"one day missed, no freeze", "2026-03-08", 0, 0},
      {"one day missed, one freeze", "2026-03-08", 1, 5},
      {"three days missed, two freezes", "2026-03-06", 2, 0},
      {"three days missed, three freezes", "2026-03-06", 3, 5},
      {"last day after today", "2026-03-12", 0, 5},
      {"unreadable last day", "10/03/2026", 0, 5},
      {"never studied", std::nullopt, 4, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(standing_streak(five_days_last(c.last_day), CivilDate{2026, 3, 10}, c.freezes), c.shown) << c.name;
  }
}

// Today counts as studied from the same last day: also when it lies after
// today, as after a clock set back past a studied day.
TEST(StandingStreakTest, TodayIsStudiedOnceTheLastDayReachesIt) {
  struct Case {
    const char* name;
    std::optional<std::string> last_day;
    bool studied;
  };
  // An unreadable last day keeps the streak above but doesn't count as studied here, so the day
  // can still be earned.
  const Case cases[] = {
      {"studied today", "2026-03-10", true},      {"last day after today", "2026-03-11", true},
      {"studied yesterday", "2026-03-09", false}, {"unreadable last day", "10/03/2026", false},
      {"never studied", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_already_studied(five_days_last(c.last_day), CivilDate{2026, 3, 10}), c.studied) << c.name;
  }
}

}  // namespace
}  // namespace travik::gamification
