// Daily activity counts of the review log. count_today takes the learner's
// local day, count_by_day the local days ending with it; retention_pct works
// on UTC days; the forecast on local days. Tests that involve a local day pin the time zone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "core/clock/wall_clock.h"
#include "core/store/repos/review_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/store_fixture.h"
#include "tests/support/time_zone.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using travik::testing::ScopedTimeZone;
using travik::testing::StoreTest;

// "YYYY-MM-DD" of the day `offset` days from `day`.
std::string shift(const CivilDate& day, int64_t offset) {
  // Going through the day number carries over month ends: 2026-03-10 with offset -10 gives
  // 2026-02-28.
  return format_date(civil_from_days(days_from_civil(day) + offset));
}

class ReviewActivityTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A review carries its own user_id, while a card belongs to whoever owns its deck. The deck of
    // 'u2' is there for the forecast; the review tests just pass another user.
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'u1', 'One'), ('d2', 'u1', 'Two'),"
        " ('theirs', 'u2', 'Theirs');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES"
        " ('c1', 'd1', 'f', 'b'), ('c2', 'd2', 'f', 'b');");
  }

  ReviewRepo repo() const { return ReviewRepo(conn()); }

  void add_review(const std::string& reviewed_at, const std::string& rating = "good", const std::string& user = "u1",
                  const std::string& card = "c1") {
    // The stamp goes in as it is, so a test can store a text that is no date. Values are joined
    // into the SQL and must not contain a single quote.
    exec("INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) VALUES ('r" + std::to_string(++next_id_) +
         "', '" + card + "', '" + user + "', '" + rating + "', '" + reviewed_at + "')");
  }

  void add_due_card(const std::string& id, const std::string& deck, const std::string& due_date, int suspended = 0,
                    int buried = 0) {
    exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, suspended, buried)"
        " VALUES ('" +
        id + "', '" + deck + "', 'f', 'b', 'review', '" + due_date + "', " + std::to_string(suspended) + ", " +
        std::to_string(buried) + ")");
  }

 private:
  // Keeps counting after a DELETE within a test, so review ids are not used twice.
  int next_id_ = 0;
};

// The local day's bounds in UTC decide what counts: the same stamps fall on
// different local days in different zones, across decks, other users apart.
TEST_F(ReviewActivityTest, CountTodayCountsTheLearnersLocalDay) {
  // Stamps lie just before and exactly on the midnights of the three zones, so a bound that is
  // slightly off, or an end taken as included, changes a count.
  const char* stamps[] = {
      "2026-02-27T10:59:59.999Z",
      "2026-02-27T11:00:00.000Z",
      "2026-02-28T00:00:00.000Z",
      "2026-02-28T07:59:59.999Z",
      "2026-02-28T08:00:00.000Z",
      "2026-02-28T10:59:59.999Z",
      "2026-02-28T11:00:00.000Z",
      "2026-02-28T23:59:59.999Z",
      "2026-03-01T00:00:00.000Z",
      "2026-03-01T05:00:00.000Z",
      "2026-03-01T07:59:59.999Z",
      "2026-03-01T08:00:00.000Z",
      // Around the start of daylight saving time in Los Angeles (8 March).
      "2026-03-08T07:59:59.000Z",
      "2026-03-08T08:00:00.000Z",
      "2026-03-09T06:59:59.000Z",
      "2026-03-09T07:00:00.000Z",
  };
  for (const char* stamp : stamps) add_review(stamp, "again", "u1", "c2");
  // Noon UTC on the 28th lies in the UTC and Los Angeles windows of that day, so counting this
  // other user would give 7 and 8 there instead of 6 and 7.
  add_review("2026-02-28T12:00:00.000Z", "good", "u2", "c1");

  struct Case {
    const char* zone;
    const char* day;
    int32_t expected;
  };
  // Windows include their start and leave out their end. For Auckland that keeps the five stamps
  // from 27th 11:00:00.000 to 28th 10:59:59.999 and drops the one at 28th 11:00. Los Angeles on 8
  // March keeps 8 March 08:00:00 and 9 March 06:59:59; the stamp at 07:00 already belongs to 9
  // March.
  const Case cases[] = {
      {"UTC", "2026-02-28", 6},                  // 00:00 to 24:00 UTC
      {"Pacific/Auckland", "2026-02-28", 5},     // 27th 11:00 to 28th 11:00 UTC (+13)
      {"America/Los_Angeles", "2026-02-28", 7},  // 28th 08:00 to 1 March 08:00 UTC (-8)
      {"America/Los_Angeles", "2026-03-08", 2},  // a 23-hour day: 08:00 to 07:00 UTC
      {"America/Los_Angeles", "2026-03-09", 1},
      {"UTC", "2026-03-02", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.day);
    ScopedTimeZone zone(c.zone);
    auto count = repo().count_today("u1", c.day);
    ASSERT_TRUE(count.has_value()) << count.error().display();
    EXPECT_EQ(*count, c.expected);
  }
}

TEST_F(ReviewActivityTest, CountTodayWithATextThatIsNoDateCountsNothingAndDoesNotFail) {
  add_review("2026-02-28T12:00:00.000Z");
  add_review("never");
  // The answer is 0 even though a stored stamp has the very same text. count_by_day, by contrast,
  // refuses a day that does not exist with InvalidInput.
  auto count = repo().count_today("u1", "never");
  ASSERT_TRUE(count.has_value()) << count.error().display();
  EXPECT_EQ(*count, 0);
}

TEST_F(ReviewActivityTest, CountByDayFillsEveryLocalDayEndingToday) {
  // Thirteen hours east of UTC: local midnight is 11:00 UTC the day before.
  ScopedTimeZone zone("<+13>-13");
  const CivilDate today{2026, 3, 10};
  const std::string today_text = format_date(today);
  add_review(shift(today, -7) + "T10:59:59.999Z");  // 23:59:59 local, before the window
  add_review(shift(today, -7) + "T11:30:00.000Z");  // 00:30 local, six days ago
  add_review(shift(today, -6) + "T10:30:00.000Z");  // 23:30 local, six days ago
  add_review(shift(today, -4) + "T23:00:00.000Z");  // noon local, three days ago
  add_review(shift(today, -1) + "T11:00:00.000Z");  // local midnight today
  add_review(shift(today, 0) + "T11:00:00.000Z");   // local midnight tomorrow: dropped
  // The same stamp as the review counted three days ago: with users mixed up, that day would have
  // 2.
  add_review(shift(today, -4) + "T23:00:00.000Z", "good", "u2");

  // Seven days include today, so the window runs from 4 to 10 March local, which is 3 March 11:00
  // to 10 March 11:00 UTC.
  auto week = repo().count_by_day("u1", today_text, 7);
  ASSERT_TRUE(week.has_value()) << week.error().display();
  // The oldest day comes first, and days without reviews are present with 0.
  EXPECT_THAT(*week,
              ElementsAre(DayCount{shift(today, -6), 2}, DayCount{shift(today, -5), 0}, DayCount{shift(today, -4), 0},
                          DayCount{shift(today, -3), 1}, DayCount{shift(today, -2), 0}, DayCount{shift(today, -1), 0},
                          DayCount{shift(today, 0), 1}));

  auto one = repo().count_by_day("u1", today_text, 1);
  // Zero days are a valid request with an empty answer, not an error.
  auto none = repo().count_by_day("u1", today_text, 0);
  auto not_a_day = repo().count_by_day("u1", "2026-02-30", 7);
  ASSERT_TRUE(one && none);
  EXPECT_THAT(*one, ElementsAre(DayCount{shift(today, 0), 1}));
  EXPECT_THAT(*none, IsEmpty());
  ASSERT_FALSE(not_a_day.has_value());
  EXPECT_EQ(not_a_day.error().kind(), TravikError::Kind::InvalidInput);
}

TEST_F(ReviewActivityTest, WindowsBeyondTheCalendarAreRefused) {
  auto past = repo().count_by_day("u1", "2026-03-10", std::numeric_limits<size_t>::max());
  // Five million days are about 13,700 years, far beyond a four-digit year.
  auto future = repo().forecast_next_days("u1", "2026-03-10", 5'000'000);
  auto not_a_day = repo().forecast_next_days("u1", "2026-02-30", 3);
  auto no_retention_day = repo().retention_pct("u1", "yesterday");
  ASSERT_FALSE(past.has_value());
  ASSERT_FALSE(future.has_value());
  ASSERT_FALSE(not_a_day.has_value());
  ASSERT_FALSE(no_retention_day.has_value());
  EXPECT_EQ(past.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(future.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(not_a_day.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(no_retention_day.error().kind(), TravikError::Kind::InvalidInput);
}

TEST_F(ReviewActivityTest, RetentionIsTheUnroundedShareOfPassedAnswers) {
  struct Case {
    std::vector<std::string> ratings;
    double expected;
  };
  // 'hard' counts as passed and 'again' does not: 3 of 4 gives 75, and 1 of 3 gives 33.33...
  // without rounding. With no answers the result is 0 rather than a division by zero.
  const Case cases[] = {
      {{}, 0.0},
      {{"good", "good", "good", "again"}, 75.0},
      {{"hard", "again", "again"}, 100.0 / 3.0},
      {{"easy", "hard"}, 100.0},
  };
  const std::string today = format_date(system_clock()->utc_now().date);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratings.size());
    exec("DELETE FROM reviews");
    for (const auto& rating : c.ratings) add_review(today + "T00:00:00.000Z", rating);
    // If this were counted, three passes out of four would become three out of five, 60 instead of
    // 75.
    add_review(today + "T00:00:00.000Z", "again", "u2");
    auto pct = repo().retention_pct("u1", today);
    ASSERT_TRUE(pct.has_value()) << pct.error().display();
    EXPECT_DOUBLE_EQ(*pct, c.expected);
  }
}

TEST_F(ReviewActivityTest, RetentionWindowStartsAtTheUtcDayThirtyDaysAgo) {
  const CivilDate today = system_clock()->utc_now().date;
  add_review(shift(today, -30) + "T00:00:00.000Z", "good");
  // One millisecond before the window; if it were counted, the share would drop to 50.
  add_review(shift(today, -31) + "T23:59:59.999Z", "again");
  auto pct = repo().retention_pct("u1", format_date(today));
  ASSERT_TRUE(pct.has_value()) << pct.error().display();
  EXPECT_DOUBLE_EQ(*pct, 100.0);
}

TEST_F(ReviewActivityTest, ForecastCountsTheUsersActiveCardsDueOnEachLocalDayFromTomorrow) {
  ScopedTimeZone zone("Pacific/Auckland");
  // Read after the zone is pinned, because the local date depends on it, and read once, so the
  // cards and the query agree even if midnight passes meanwhile.
  const CivilDate today = system_clock()->local_now().date;
  add_due_card("tomorrow-bare", "d1", shift(today, 1));
  add_due_card("tomorrow-timed", "d2", shift(today, 1) + "T10:00:00");
  add_due_card("third-day", "d1", shift(today, 3));
  add_due_card("fourth-day", "d1", shift(today, 4));
  add_due_card("today", "d1", shift(today, 0));
  add_due_card("overdue", "d1", shift(today, -2));
  // This card and the next two are due on the second day, which is expected to be empty, so a
  // missing filter for buried, suspended or other users' cards shows there.
  add_due_card("buried", "d1", shift(today, 2), 0, 1);
  add_due_card("suspended", "d1", shift(today, 2), 1, 0);
  add_due_card("theirs", "theirs", shift(today, 2));
  // Takes the two fixture cards out of the forecast, whatever due date they were created with.
  exec("UPDATE cards SET due_date = NULL WHERE id IN ('c1', 'c2')");

  auto forecast = repo().forecast_next_days("u1", format_date(today), 3);
  ASSERT_TRUE(forecast.has_value()) << forecast.error().display();
  // Tomorrow has 2 because a bare date and one with a time fall on the same day; the card of the
  // fourth day lies past the three asked for.
  EXPECT_THAT(*forecast,
              ElementsAre(DayCount{shift(today, 1), 2}, DayCount{shift(today, 2), 0}, DayCount{shift(today, 3), 1}));

  auto none = repo().forecast_next_days("u1", format_date(today), 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_THAT(*none, IsEmpty());
}

}  // namespace
}  // namespace travik::store
