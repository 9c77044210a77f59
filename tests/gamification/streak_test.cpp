/*
 * Tests update_streak, which is called with today's date and decides from the stored last day
 * whether the streak grows, is bridged by freezes, restarts or stays. The same call pays the daily
 * gems and milestone bonuses, gives milestone freezes and writes the row, and it reports all this
 * in a StreakResult. Most tests seed the stats and freeze rows, update once and compare both the
 * result and the tables. Dates are passed in as text, so no test depends on the clock.
 */
#include <gtest/gtest.h>

#include "core/gamification/gamification_service.h"
#include "tests/gamification/gamification_fixture.h"

namespace travik::gamification {
namespace {

class StreakTest : public GamificationTest {
 protected:
  GamificationService service() const { return GamificationService(conn()); }

  StreakResult update(const std::string& today, const std::string& user_id = "local") const {
    auto result = service().update_streak(user_id, today);
    // error() is read only when the check fails. The empty result returned then makes the caller's
    // comparison fail as well, since a function with a return value can't use ASSERT.
    EXPECT_TRUE(result.has_value()) << result.error().display();
    return result.value_or(StreakResult{});
  }

  int32_t freezes() const {
    auto item = item_of("local", "streak_freeze");
    // -1 tells a user who never had a freeze row from one whose row is down to 0.
    return item ? item->quantity : -1;
  }
};

TEST_F(StreakTest, TheFirstUpdateEverStartsAStreakOfOneAndCreatesTheRow) {
  EXPECT_EQ(update("2026-03-10", "newcomer"), (StreakResult{1, 1, 5, 0, true, false}));
  EXPECT_EQ(stats_of("newcomer"), (UserStats{"newcomer", 1, 5, "2026-03-10", 1}));
}

TEST_F(StreakTest, ARowWithoutALastDayStartsAtOne) {
  put_stats(UserStats{"local", 9, 20, std::nullopt, 9});
  // Without a last day the stored streak of 9 isn't trusted to continue and becomes 1. The highest
  // streak keeps its 9, and the daily 5 gems make 20 + 5 = 25.
  EXPECT_EQ(update("2026-03-10"), (StreakResult{1, 9, 5, 0, true, false}));
  EXPECT_EQ(stats_of("local"), (UserStats{"local", 1, 25, "2026-03-10", 9}));
}

TEST_F(StreakTest, TheSecondUpdateOfADayChangesNothing) {
  put_stats(UserStats{"local", 6, 40, "2026-03-09", 8});
  // Stored beforehand to show that rewriting the stats row during the update leaves the boost
  // expiry in place.
  ASSERT_TRUE(StatsRepo(conn()).set_double_gems_expiry("local", "2026-03-10T12:00:00Z").has_value());
  // Reaching 7 earns 30 gems, 5 for the day and 25 for the milestone, so 40 becomes 70. The
  // highest streak stays 8, as 7 doesn't pass it.
  EXPECT_EQ(update("2026-03-10"), (StreakResult{7, 8, 30, 7, true, false}));
  // The stored last day is now today, so the repeated call pays 0 gems, reports no milestone and
  // leaves the 70 as they are.
  EXPECT_EQ(update("2026-03-10"), (StreakResult{7, 8, 0, 0, false, false}));
  EXPECT_EQ(stats_of("local"), (UserStats{"local", 7, 70, "2026-03-10", 8}));
  EXPECT_EQ(stats_text("double_gems_expires_at", "local"), "2026-03-10T12:00:00Z");
}

TEST_F(StreakTest, YesterdayContinuesTheStreakAcrossMonthYearAndLeapDay) {
  struct Case {
    const char* last_day;
    const char* today;
  };
  // Each pair is one calendar day apart. February 28 is followed by the 29th in 2024 but by March
  // 1 in 2026.
  const Case cases[] = {
      {"2026-03-09", "2026-03-10"}, {"2025-12-31", "2026-01-01"}, {"2024-02-29", "2024-03-01"},
      {"2024-02-28", "2024-02-29"}, {"2026-02-28", "2026-03-01"},
  };
  for (const Case& c : cases) {
    put_stats(UserStats{"local", 3, 0, c.last_day, 3});
    EXPECT_EQ(update(c.today), (StreakResult{4, 4, 5, 0, true, false})) << c.last_day << " -> " << c.today;
  }
}

TEST_F(StreakTest, GrowingToAMilestonePaysItsBonusAndGivesItsFreezes) {
  struct Case {
    int32_t streak_before;
    int32_t gems_earned;
    int32_t freezes_after;  // -1: no freeze row
  };
  // The order of the cases matters: the stats are reset for each one but the freezes pile up. 100
  // gives the first, 365 two more for 3, and 1000 three more for 6. The last case grows from 7 to
  // 8, which is no milestone, so it earns only the daily 5 and the freezes stay at 6.
  const Case cases[] = {
      {6, 30, -1},    {29, 105, -1},  {99, 255, 1},   {199, 405, 1},
      {364, 1005, 3}, {499, 1505, 3}, {999, 3005, 6}, {7, 5, 6},
  };
  for (const Case& c : cases) {
    put_stats(UserStats{"local", c.streak_before, 0, "2026-03-09", c.streak_before});
    StreakResult result = update("2026-03-10");
    // Anything above the daily 5 gems means a milestone was reached, and its number is the new
    // streak. Otherwise 0 is expected.
    const int32_t reached = c.gems_earned > 5 ? c.streak_before + 1 : 0;
    EXPECT_EQ(result, (StreakResult{c.streak_before + 1, c.streak_before + 1, c.gems_earned, reached, true, false}))
        << c.streak_before;
    EXPECT_EQ(stats_of("local")->gems, c.gems_earned) << c.streak_before;
    EXPECT_EQ(freezes(), c.freezes_after) << c.streak_before;
  }
  // All the gifts went into a single freeze row.
  EXPECT_EQ(items_of("local").size(), 1u);
}

TEST_F(StreakTest, AGiftAddsToTheFreezesAlreadyHeld) {
  put_stats(UserStats{"local", 99, 0, "2026-03-09", 99});
  put_item("f1", "local", "streak_freeze", 2);
  EXPECT_EQ(update("2026-03-10").milestone_reached, 100);
  // The gift for 100 raises the quantity of the existing row f1 from 2 to 3 and leaves its id
  // alone.
  EXPECT_EQ(items_of("local"), (std::vector<UserItem>{{"f1", "local", "streak_freeze", 3, 0}}));
}

TEST_F(StreakTest, MissedDaysAreBridgedOnlyWhenEveryOneHasAFreeze) {
  struct Case {
    const char* last_day;
    int32_t freezes_held;
    int32_t streak_after;
    bool freeze_used;
    int32_t freezes_after;
  };
  // Missed days are those strictly between the last day and today: from 2026-03-07 to 2026-03-10
  // these are the 8th and 9th. A bridged gap costs one freeze per missed day and still adds just
  // one to the streak, 10 to 11, because only today was studied.
  const Case cases[] = {
      {"2026-03-07", 2, 11, true, 0},                                  // two missed days, two freezes
      {"2026-03-07", 3, 11, true, 1}, {"2026-03-07", 1, 1, false, 1},  // a partial cover spends nothing
      {"2026-03-08", 1, 11, true, 0},                                  // one missed day
      {"2026-03-08", 0, 1, false, 0}, {"2026-02-28", 9, 11, true, 0},  // nine missed days across a month end
  };
  for (const Case& c : cases) {
    // Drops the freeze row of the case before, so that f1 starts again with the count this case
    // asks for.
    exec("DELETE FROM user_items");
    put_stats(UserStats{"local", 10, 0, c.last_day, 12});
    put_item("f1", "local", "streak_freeze", c.freezes_held);
    EXPECT_EQ(update("2026-03-10"), (StreakResult{c.streak_after, 12, 5, 0, true, c.freeze_used}))
        << c.last_day << " " << c.freezes_held;
    EXPECT_EQ(freezes(), c.freezes_after) << c.last_day << " " << c.freezes_held;
  }
}

TEST_F(StreakTest, AGapWithoutAnyFreezeRowRestartsAtOne) {
  put_stats(UserStats{"local", 10, 3, "2026-03-01", 10});
  EXPECT_EQ(update("2026-03-10"), (StreakResult{1, 10, 5, 0, true, false}));
  // Eight missed days and nothing to cover them. The streak restarts at 1, while the highest
  // streak stays 10 and the day still earns its gems, 3 + 5 = 8.
  EXPECT_EQ(stats_of("local"), (UserStats{"local", 1, 8, "2026-03-10", 10}));
  EXPECT_TRUE(items_of("local").empty());
}

TEST_F(StreakTest, AFrozenGapThatGrowsToAMilestonePaysIt) {
  put_stats(UserStats{"local", 6, 0, "2026-03-08", 6});
  put_item("f1", "local", "streak_freeze", 1);
  // One freeze covers the 9th, the streak goes from 6 to 7, and the milestone pays 25 on top of
  // the daily 5. A bridged day counts as growth just like an unbroken one.
  EXPECT_EQ(update("2026-03-10"), (StreakResult{7, 7, 30, 7, true, true}));
}

// A last day after today (the clock was set back) or one that is no day:
// the streak stays (at least 1), the day still earns its 5 gems and becomes
// the last day, but an unchanged streak pays no milestone again.
TEST_F(StreakTest, AnUnchangedStreakEarnsTheDailyGemsButNoMilestone) {
  struct Case {
    const char* last_day;
    int32_t streak_before;
    int32_t streak_after;
  };
  // A streak of 7 that stays 7 shows that the bonus depends on growing to a milestone, not on
  // standing at one. "2026-3-9" lacks its zeros and counts as unreadable; read as yesterday, it
  // would have raised the streak to 3.
  const Case cases[] = {
      {"2026-03-12", 4, 4}, {"2026-03-12", 0, 1}, {"2026-03-12", 7, 7}, {"last week", 30, 30}, {"2026-3-9", 2, 2},
  };
  for (const Case& c : cases) {
    put_stats(UserStats{"local", c.streak_before, 0, c.last_day, 40});
    EXPECT_EQ(update("2026-03-10"), (StreakResult{c.streak_after, 40, 5, 0, true, false})) << c.last_day;
    EXPECT_EQ(stats_of("local"), (UserStats{"local", c.streak_after, 5, "2026-03-10", 40})) << c.last_day;
  }
  EXPECT_TRUE(items_of("local").empty());
}

TEST_F(StreakTest, AnUnreadableDayIsRefusedAndWritesNothing) {
  put_stats(UserStats{"local", 3, 10, "2026-03-09", 3});
  struct Case {
    const char* today;
    const char* message;
  };
  // Today must be exactly a full calendar day, so even a valid timestamp is refused for the text
  // after the day. This is stricter than for the stored last day, where an unreadable value is
  // tolerated.
  const Case cases[] = {
      {"2026-13-01", "Invalid date: input is out of range"},
      {"2026-02-30", "Invalid date: input is out of range"},
      {"2026-03", "Invalid date: premature end of input"},
      {"", "Invalid date: premature end of input"},
      {"2026/03/10", "Invalid date: input contains invalid characters"},
      {"2026-03-10T08:00:00", "Invalid date: trailing input"},
  };
  for (const Case& c : cases) {
    auto result = service().update_streak("local", c.today);
    ASSERT_FALSE(result.has_value()) << c.today;
    EXPECT_EQ(result.error(), TravikError::invalid_input(c.message)) << c.today;
  }
  EXPECT_EQ(stats_of("local"), (UserStats{"local", 3, 10, "2026-03-09", 3}));
}

TEST_F(StreakTest, TheEarliestDayHasNoYesterday) {
  // The day before is worked out even for a user without a row, and year 0 is the lower limit of
  // the dates. The failure must surface as an error, with no row created.
  auto result = service().update_streak("local", "0000-01-01");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), TravikError::internal("Date underflow"));
  EXPECT_EQ(stats_of("local"), std::nullopt);
}

TEST_F(StreakTest, AFailedWriteUndoesTheFreezesSpentEarlier) {
  put_stats(UserStats{"local", 10, 0, "2026-03-07", 10});
  // Exactly enough for the two missed days, the 8th and 9th, so the update would spend both before
  // it writes the stats.
  put_item("f1", "local", "streak_freeze", 2);
  exec("CREATE TRIGGER refuse_stats BEFORE UPDATE ON user_stats BEGIN SELECT RAISE(ABORT, 'stats locked'); END");

  auto result = service().update_streak("local", "2026-03-10");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), TravikError::database("stats locked"));
  // The trigger stopped the stats write, and the two freezes are back. Spending and writing have
  // to share one transaction, or the user would lose freezes for a streak that was never saved.
  EXPECT_EQ(freezes(), 2);
}

TEST_F(StreakTest, UsersKeepSeparateStreaks) {
  put_stats(UserStats{"a", 5, 0, "2026-03-09", 5});
  put_stats(UserStats{"b", 2, 0, "2026-03-01", 2});
  EXPECT_EQ(update("2026-03-10", "a").streak, 6);
  // b has a long gap and no freezes, so it restarts at 1. The check below makes sure that a keeps
  // the 6 it has just reached.
  EXPECT_EQ(update("2026-03-10", "b").streak, 1);
  EXPECT_EQ(stats_of("a")->streak, 6);
}

}  // namespace
}  // namespace travik::gamification
