/*
 * Seeds a store with SQL rows, then reads the dashboard in its full and its critical form and
 * checks every figure, mostly asking that both forms agree on the fields they share. Expected days
 * come from the system clock shifted by whole days, so tests whose figures hang on the day pin the
 * process time zone before they compute a date or read the dashboard. The last test needs no
 * database: it passes plain values to the streak warning rule and checks its time limits and
 * exceptions.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/clock/wall_clock.h"
#include "core/facade/streak_warning.h"
#include "core/gamification/stats_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/shifted_time_zone.h"
#include "tests/support/time_zone.h"

namespace travik::facade {
namespace {

// Goes through a day number, so a shift carries over month and year ends: 2026-01-01 shifted by -1
// gives 2025-12-31.
std::string day_from(const CivilDate& day, int64_t shift) {
  return format_date(civil_from_days(days_from_civil(day) + shift));
}
std::string utc_day(int64_t shift) { return day_from(system_clock()->utc_now().date, shift); }
// Follows the process time zone at the moment of the call, so call it only after the test's
// ScopedTimeZone is in place.
std::string local_day(int64_t shift) { return day_from(system_clock()->local_now().date, shift); }

// Holds the two dashboard readers and the streak rows the tests share. A failed read is recorded
// as a test failure and replaced by an empty value, so the remaining checks still run.
class DashboardOperationsTest : public testing::FacadeTest {
 protected:
  // The error text is only built when the check fails, so calling error() here never touches a
  // successful result.
  FfiDashboardData data(const std::string& user = "local") {
    auto result = db_->get_dashboard_data(user);
    EXPECT_TRUE(result.has_value()) << result.error().display();
    return result.value_or(FfiDashboardData{});
  }
  FfiDashboardCritical critical(const std::string& user = "local") {
    auto result = db_->get_dashboard_critical(user);
    EXPECT_TRUE(result.has_value()) << result.error().display();
    return result.value_or(FfiDashboardCritical{});
  }

  // A learner on a 5-day streak who last studied yesterday (local day).
  void streak_of_five() {
    // The four figures differ from each other, so a mixed-up column would show. The date is fixed
    // at insert time; a test that changes the zone afterwards must write last_review_date again.
    exec("INSERT INTO user_stats (user_id, streak, gems, last_review_date, longest_streak) VALUES ('local', 5, 40, '" +
         local_day(-1) + "', 9)");
  }

  // Writes the dismissal straight through StatsRepo, stamped with local time, so the zone pinned
  // at this call decides which day it covers.
  void dismiss_alert_now() {
    auto dismissed = db_->with_store([](store::Connection conn) {
      return lift(gamification::StatsRepo(conn).dismiss_streak_alert_at("local", system_clock()->local_now()));
    });
    // ASSERT leaves only this helper, not the calling test, which would go on to its next line.
    ASSERT_TRUE(dismissed.has_value());
  }
};

// Every field the two forms share.
void expect_same_shared_fields(const FfiDashboardCritical& critical, const FfiDashboardData& data) {
  // EXPECT rather than ASSERT, so one call reports every field that differs.
  EXPECT_EQ(critical.decks, data.decks);
  EXPECT_EQ(critical.stats, data.stats);
  EXPECT_EQ(critical.total_due, data.total_due);
  EXPECT_EQ(critical.total_new, data.total_new);
  EXPECT_EQ(critical.retention_pct, data.retention_pct);
  EXPECT_EQ(critical.studied_today, data.studied_today);
  EXPECT_EQ(critical.streak_at_risk_message, data.streak_at_risk_message);
}

TEST_F(DashboardOperationsTest, AUserWithoutDataGetsEmptyListsZerosAndFullDayLists) {
  // With the zone at UTC the local and the UTC day are the same, so utc_day and local_day can be
  // used side by side below.
  testing::ScopedTimeZone utc("UTC0");
  FfiDashboardData full = data("nobody");
  EXPECT_TRUE(full.decks.empty());
  EXPECT_EQ(full.stats, FfiUserStats{});
  EXPECT_EQ(full.total_due, 0);
  EXPECT_EQ(full.total_new, 0);
  EXPECT_EQ(full.retention_pct, 0.0);
  EXPECT_EQ(full.studied_today, 0);
  EXPECT_FALSE(full.streak_at_risk_message.has_value());

  // Oldest day first with today included: shifts -364 to 0 make 365 entries.
  ASSERT_EQ(full.heatmap.size(), 365u);
  EXPECT_EQ(full.heatmap.front().date, utc_day(-364));
  EXPECT_EQ(full.heatmap.back().date, utc_day(0));
  // The forecast starts tomorrow, shifts 1 to 7; today's due cards are not part of it.
  ASSERT_EQ(full.forecast.size(), 7u);
  EXPECT_EQ(full.forecast.front().date, local_day(1));
  EXPECT_EQ(full.forecast.back().date, local_day(7));
  // Days without activity are listed with a zero count, not left out.
  for (const auto& day : full.heatmap) EXPECT_EQ(day.count, 0);
  for (const auto& day : full.forecast) EXPECT_EQ(day.count, 0);

  expect_same_shared_fields(critical("nobody"), full);
  // Reading the dashboard writes nothing, not even a statistics row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_stats"), 0);
}

// Covers a parent with its own cards, a child, an empty deck and another user's deck. Suspended,
// buried and not yet due cards are mixed in to show which figures leave them out.
TEST_F(DashboardOperationsTest, EveryDeckCarriesItsOwnCardsFiguresAndTheTotalsAddThemOnce) {
  testing::ScopedTimeZone utc("UTC0");
  const std::string today = local_day(0);
  const std::string tomorrow = local_day(1);
  const std::string yesterday = local_day(-1);
  exec(fmt::format(R"(
    INSERT INTO decks (id, user_id, name, description) VALUES ('P', 'local', 'Parent', 'Has cards');
    INSERT INTO decks (id, user_id, name, description, parent_id) VALUES ('K', 'local', 'Kid', NULL, 'P');
    INSERT INTO decks (id, user_id, name) VALUES ('E', 'local', 'Empty');
    INSERT INTO decks (id, user_id, name) VALUES ('T', 'someone-else', 'Theirs');
    INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, suspended, buried) VALUES
      ('n1', 'P', 'q', 'a', 'new', '{0}', 0, 0),
      ('n2', 'P', 'q', 'a', 'new', '{0}', 1, 0),
      ('r1', 'P', 'q', 'a', 'review', '{0}', 0, 0),
      ('r2', 'P', 'q', 'a', 'review', '{1}', 0, 0),
      ('l1', 'K', 'q', 'a', 'learning', '{0}', 0, 0),
      ('l2', 'K', 'q', 'a', 'relearning', '{2}', 1, 0),
      ('b1', 'K', 'q', 'a', 'new', '{0}', 0, 1),
      ('t1', 'T', 'q', 'a', 'review', '{0}', 0, 0);)",
                   today, tomorrow, yesterday));

  FfiDashboardData full = data();
  // The empty deck is listed; someone else's deck T is not.
  ASSERT_EQ(full.decks.size(), 3u);
  // Looks decks up by id, so the test does not depend on their order. A missing deck would yield a
  // default FfiDeck and fail the comparison.
  std::map<std::string, FfiDeck> by_id;
  for (const auto& deck : full.decks) by_id[deck.id] = deck;
  // Kid's cards are not added here. The suspended n2 counts among the 4 cards but not as new; r2
  // is due tomorrow, so only r1 is due. Mastery is 100 with both r1 and r2 in review, so the new
  // cards do not lower it.
  EXPECT_EQ(by_id["P"], (FfiDeck{.id = "P",
                                 .name = "Parent",
                                 .description = "Has cards",
                                 .card_count = 4,
                                 .due_count = 1,
                                 .new_count = 1,
                                 .parent_id = "",
                                 .est_minutes = 1,
                                 .learning_count = 0,
                                 .mastery_pct = 100.0,
                                 .review_due_count = 1}));
  // The suspended l2 and the buried b1 count as cards, and l2 also as learning, but l2 is not due
  // despite yesterday's date and b1 is not new. The NULL description arrives as an empty string.
  EXPECT_EQ(by_id["K"], (FfiDeck{.id = "K",
                                 .name = "Kid",
                                 .description = "",
                                 .card_count = 3,
                                 .due_count = 1,
                                 .new_count = 0,
                                 .parent_id = "P",
                                 .est_minutes = 1,
                                 .learning_count = 2,
                                 .mastery_pct = 0.0,
                                 .review_due_count = 0}));  // l1 is due, but learning
  EXPECT_EQ(by_id["E"], (FfiDeck{.id = "E",
                                 .name = "Empty",
                                 .description = "",
                                 .card_count = 0,
                                 .due_count = 0,
                                 .new_count = 0,
                                 .parent_id = "",
                                 .est_minutes = 0,
                                 .learning_count = 0,
                                 .mastery_pct = 0.0}));
  // 1 from P, 1 from K and 0 from E. Kid's card would be counted twice if P's figure included its
  // child's.
  EXPECT_EQ(full.total_due, 2);
  EXPECT_EQ(full.total_new, 1);
  EXPECT_EQ(full.forecast.front().count, 1);  // r2, due tomorrow

  expect_same_shared_fields(critical(), full);
}

TEST_F(DashboardOperationsTest, StatisticsRetentionAndTodaysCardsComeFromTheStore) {
  testing::ScopedTimeZone utc("UTC0");
  streak_of_five();
  // Four answers by the learner, three today and one two days ago, plus another user's answer on
  // the same card, which must not enter any figure.
  exec(fmt::format(R"(
    INSERT INTO decks (id, user_id, name) VALUES ('d', 'local', 'Deck');
    INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd', 'q', 'a'), ('c2', 'd', 'q', 'a');
    INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) VALUES
      ('a', 'c1', 'local', 'again', '{0}T00:00:01.000Z'),
      ('b', 'c1', 'local', 'good', '{0}T00:00:02.000Z'),
      ('c', 'c2', 'local', 'good', '{0}T00:00:03.000Z'),
      ('d', 'c2', 'local', 'easy', '{1}T12:00:00.000Z'),
      ('e', 'c2', 'someone-else', 'again', '{0}T00:00:04.000Z');)",
                   utc_day(0), utc_day(-2)));

  FfiDashboardData full = data();
  EXPECT_EQ(full.stats, (FfiUserStats{5, 40, local_day(-1), 9}));
  // Three of the learner's four answers are not "again", 3 / 4 = 75. With the other user's "again"
  // it would be 3 / 5 = 60.
  EXPECT_DOUBLE_EQ(full.retention_pct, 75.0);
  // Counts cards, not answers: three answers today fall on c1 and c2.
  EXPECT_EQ(full.studied_today, 2);
  // The heatmap counts answers, so today shows 3 where studied_today shows 2.
  EXPECT_EQ(full.heatmap.back().count, 3);
  // The last entry is today, so size - 3 is two days ago, the day of answer 'd'.
  EXPECT_EQ(full.heatmap[full.heatmap.size() - 3].count, 1);
  // The stored last_review_date is still yesterday, so it is today's review rows that silence the
  // warning.
  EXPECT_FALSE(full.streak_at_risk_message.has_value());  // studied today
  expect_same_shared_fields(critical(), full);
}

TEST_F(DashboardOperationsTest, TheStreakWarningFollowsTheLocalTimeOfDay) {
  streak_of_five();
  struct Case {
    int32_t local_seconds;
    const char* message;
  };
  // 10:00 and 21:00, one on each side of 18:00, where the wording changes.
  for (const Case c : {Case{10 * 3600, "Keep your 5-day streak going!"}, Case{21 * 3600, "5 day streak at risk!"}}) {
    SCOPED_TRACE(c.message);
    // The clock itself is not replaced; the time of day is changed by pinning another zone for
    // each case.
    testing::ScopedTimeZone pinned(testing::zone_reading(c.local_seconds, 0).value());
    // The new zone may be on another date, so "yesterday" is worked out again after pinning;
    // otherwise the streak could look studied today or already broken.
    exec("UPDATE user_stats SET last_review_date = '" + local_day(-1) + "'");
    EXPECT_EQ(data().streak_at_risk_message, std::optional<std::string>(c.message));
    EXPECT_EQ(critical().streak_at_risk_message, std::optional<std::string>(c.message));
  }

  // The loop's zone ended with its scope. The dismissal and the read after it must share one zone,
  // and so one local day.
  testing::ScopedTimeZone pinned(testing::zone_reading(21 * 3600, 0).value());
  dismiss_alert_now();
  EXPECT_FALSE(critical().streak_at_risk_message.has_value());
}

TEST_F(DashboardOperationsTest, LocalAndUtcDaysEachServeTheirOwnFigures) {
  auto zone = testing::zone_on_another_day();
  testing::ScopedTimeZone pinned(zone.tz);
  // If both days were equal, the checks below would pass whichever day the dashboard used, so the
  // test stops here.
  ASSERT_NE(local_day(0), utc_day(0)) << zone.tz;
  streak_of_five();
  exec(fmt::format(R"(
    INSERT INTO decks (id, user_id, name) VALUES ('d', 'local', 'Deck');
    INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date) VALUES
      ('due', 'd', 'q', 'a', 'review', '{0}'), ('later', 'd', 'q', 'a', 'review', '{1}');)",
                   local_day(0), local_day(1)));

  // The rollup and the alert dismissal go by the local day.
  FfiDashboardCritical before = critical();
  // Only 'due' falls on or before the local day. Counting by the UTC day would give 2 if UTC were
  // a day ahead and 0 if it were a day behind.
  EXPECT_EQ(before.total_due, 1) << zone.tz;
  ASSERT_TRUE(before.streak_at_risk_message.has_value());
  dismiss_alert_now();
  EXPECT_FALSE(critical().streak_at_risk_message.has_value()) << zone.tz;

  // Cards studied today go by the local day too.
  exec("UPDATE user_stats SET streak_alert_dismissed_at = NULL");
  // The stamp is written in UTC, whose date differs from the local one here, so it has to be
  // converted before it can count as today.
  exec("INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) VALUES ('r', 'due', 'local', 'good', '" +
       format_canonical(system_clock()->utc_now()) + "')");
  // The dismissal was cleared above, so a missing warning now comes from the review alone.
  FfiDashboardCritical after = critical();
  EXPECT_EQ(after.studied_today, 1) << zone.tz;
  EXPECT_FALSE(after.streak_at_risk_message.has_value());
}

// Three cards studied at 22:00 and 23:30 of the learner's yesterday and at
// 00:30 of their today: one card studied today, in any zone. Counted by the
// UTC day it would be 3 or 0 in both zones, whatever the hour of the test
// (Tokyo: all three stamps fall on one UTC day, 13:00-15:30Z; Los Angeles:
// 05:00-08:30Z or 06:00-07:30Z of the local day's own date).
TEST_F(DashboardOperationsTest, CardsStudiedTodayCountTheLearnersLocalDay) {
  for (const char* zone : {"Asia/Tokyo", "America/Los_Angeles"}) {
    SCOPED_TRACE(zone);
    testing::ScopedTimeZone pinned(zone);
    // Both zones use the same database, so the rows of the first pass are removed, reviews before
    // the cards they name and cards before their decks.
    exec("DELETE FROM reviews; DELETE FROM cards; DELETE FROM decks;");
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d', 'local', 'Deck');
            INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
              ('late', 'd', 'q', 'a'), ('later', 'd', 'q', 'a'), ('early', 'd', 'q', 'a');)");
    const CivilDate today = system_clock()->local_now().date;
    const CivilDate yesterday = civil_from_days(days_from_civil(today) - 1);
    // Turns a wall time in the pinned zone into the stored UTC form. It relies on mktime reading
    // the process zone, so it must run while the zone is pinned.
    auto stamp = [](const CivilDate& day, int hour, int minute) {
      std::tm local{};
      // std::tm counts years from 1900 and months from 0, so January 2026 is 126 and 0.
      local.tm_year = day.year - 1900;
      local.tm_mon = day.month - 1;
      local.tm_mday = day.day;
      local.tm_hour = hour;
      local.tm_min = minute;
      // -1 lets mktime find out whether summer time applies on that day; 0 would put Los Angeles
      // stamps an hour off in summer.
      local.tm_isdst = -1;
      return format_canonical(from_unix_seconds(std::mktime(&local)));
    };
    exec(fmt::format(R"(INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) VALUES
                          ('r1', 'late', 'local', 'good', '{}'), ('r2', 'later', 'local', 'good', '{}'),
                          ('r3', 'early', 'local', 'good', '{}');)",
                     stamp(yesterday, 22, 0), stamp(yesterday, 23, 30), stamp(today, 0, 30)));
    EXPECT_EQ(critical().studied_today, 1);
    EXPECT_EQ(data().studied_today, 1);
  }
}

// A session takes at most the daily limit of new cards from a deck, so a
// deck offers no more than that: 20 new at a limit of 5 shows 5.
TEST_F(DashboardOperationsTest, NewCardsShownAreCappedByTheDailyLimit) {
  std::string cards;
  // The separator goes before every row but the first, so the list can follow VALUES directly.
  for (int i = 0; i < 20; ++i) cards += fmt::format("{}('big{}', 'big', 'q', 'a')", i ? ", " : "", i);
  cards += ", ('small1', 'small', 'q', 'a'), ('small2', 'small', 'q', 'a')";
  exec(
      "INSERT INTO decks (id, user_id, name) VALUES ('big', 'local', 'Big'), ('small', 'local', 'Small');"
      "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES " +
      cards + ";");
  // Reads the dashboard afresh at each call and puts the total beside the decks, so one map
  // comparison covers both.
  auto new_counts = [&] {
    FfiDashboardCritical d = critical();
    std::map<std::string, int32_t> counts;
    for (const auto& deck : d.decks) counts[deck.name] = deck.new_count;
    counts["total"] = d.total_new;
    return counts;
  };
  // Without saved preferences the default limit of 20 applies.
  EXPECT_EQ(new_counts(), (std::map<std::string, int32_t>{{"Big", 20}, {"Small", 2}, {"total", 22}}));
  exec("INSERT INTO user_preferences (user_id, new_cards_per_day) VALUES ('local', 5)");
  // The limit applies to each deck and the total adds the capped figures: 5 + 2 = 7, not 5.
  EXPECT_EQ(new_counts(), (std::map<std::string, int32_t>{{"Big", 5}, {"Small", 2}, {"total", 7}}));
  EXPECT_EQ(data().total_new, 7);
}

// Last studied three days ago: two missed days. One held freeze cannot
// bridge them, so the streak is already lost and neither it nor its warning
// shows; two freezes keep it.
TEST_F(DashboardOperationsTest, AStreakAlreadyLostShowsAsLost) {
  exec("INSERT INTO user_stats (user_id, streak, gems, last_review_date, longest_streak) VALUES ('local', 6, 0, '" +
       local_day(-3) +
       "', 6);"
       "INSERT INTO user_items (id, user_id, item_name, quantity) VALUES ('f', 'local', 'streak_freeze', 1);");
  FfiDashboardCritical lost = critical();
  // Only the current streak drops to 0; the longest streak stays as stored.
  EXPECT_EQ(lost.stats.streak, 0);
  EXPECT_EQ(lost.stats.longest_streak, 6);
  EXPECT_FALSE(lost.streak_at_risk_message.has_value());
  EXPECT_EQ(data().stats.streak, 0);

  // The 6 comes back without being written again, so the reads above reported 0 but left the
  // stored streak alone.
  exec("UPDATE user_items SET quantity = 2");
  EXPECT_EQ(critical().stats.streak, 6);
}

TEST_F(DashboardOperationsTest, AFailingStoreReadFailsTheWholeDashboard) {
  // Decks can still be read; only the statistics query fails, which shows that no partly filled
  // dashboard is returned.
  exec("INSERT INTO decks (id, user_id, name) VALUES ('d', 'local', 'Deck'); DROP TABLE user_stats;");
  auto full = db_->get_dashboard_data("local");
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(full.error(), FfiError::database("no such table: user_stats"));
  auto first_paint = db_->get_dashboard_critical("local");
  ASSERT_FALSE(first_paint.has_value());
  EXPECT_EQ(first_paint.error(), FfiError::database("no such table: user_stats"));
}

// Calls the rule directly with the seconds since local midnight, so exact limits can be tested
// without any clock or zone.
TEST(StreakWarningTest, ShowsOnlyForAnUnprotectedStreakAndTurnsUrgentAtSixInTheEvening) {
  // The base case that does warn. Each copy below changes one field, so that field alone explains
  // the missing warning.
  UserStats five;
  five.streak = 5;
  five.last_review_date = "2026-01-14";
  UserStats never_studied = five;
  never_studied.last_review_date.reset();
  UserStats broken = five;
  broken.streak = 0;
  UserStats negative = five;
  negative.streak = -1;

  struct Case {
    const char* name;
    UserStats stats;
    int32_t studied_today;
    bool dismissed;
    int32_t seconds;
    std::optional<std::string> message;
  };
  // 64799, the last second before 18:00 at 64800; the pair pins the limit to the second and shows
  // that 18:00 itself is already urgent.
  const int32_t before_six = 17 * 3600 + 59 * 60 + 59;
  const int32_t six = 18 * 3600;
  // The first four cases change only the time, from 0 to 86399, the day's last second. The others
  // stay at 18:00 and each give one reason for no message.
  const Case cases[] = {
      {"midnight", five, 0, false, 0, "Keep your 5-day streak going!"},
      {"17:59:59", five, 0, false, before_six, "Keep your 5-day streak going!"},
      {"18:00:00", five, 0, false, six, "5 day streak at risk!"},
      {"23:59:59", five, 0, false, 86399, "5 day streak at risk!"},
      {"studied today", five, 1, false, six, std::nullopt},
      {"dismissed today", five, 0, true, six, std::nullopt},
      {"no streak", broken, 0, false, six, std::nullopt},
      {"negative streak", negative, 0, false, six, std::nullopt},
      {"no last review day", never_studied, 0, false, six, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(streak_warning(c.stats, c.studied_today, c.dismissed, c.seconds), c.message);
  }
}

}  // namespace
}  // namespace travik::facade
