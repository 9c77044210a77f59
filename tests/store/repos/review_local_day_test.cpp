// The statistics reads walk the review log and place each stamp on its local
// day themselves. They must give what SQLite's own grouping gave, in every
// zone and for every stamp SQLite reads (or refuses): the reference here is
// the GROUP BY over date(reviewed_at, 'localtime') the reads replace.
#include "core/store/repos/review_local_day.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/store/repos/review_repo.h"
#include "core/store/repos/review_statistics.h"
#include "core/store/repos/review_time_windows.h"
#include "core/store/types/calendar.h"
#include "tests/support/store_fixture.h"
#include "tests/support/time_zone.h"

namespace travik::store {
namespace {

using travik::testing::ScopedTimeZone;
using travik::testing::StoreTest;

// Later than the stamps stored here, so the upper end of a window leaves none of them out.
constexpr std::string_view kToday = "2100-01-01";

// Zones with whole, half and three-quarter hour offsets, daylight saving
// changing at 03:00, at midnight and by half an hour.
const char* const kZones[] = {
    "UTC0",
    "<+13>-13",
    "<-08>8",
    "<+0545>-5:45",
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "<-03>3<-02>,M10.1.0/0,M2.3.0/0",
    "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
};

// Stamps in the store's layouts near midnights and offset changes, and
// stamps in other layouts or out of range that SQLite reads its own way.
const char* const kStamps[] = {
    "2026-03-09T23:30:00.000Z",
    "2026-03-10T00:30:00Z",
    "2026-03-10T10:59:59.600Z",
    "2026-03-10T11:00:00.000Z",
    "2026-03-29T00:59:59.499Z",
    "2026-03-29T00:59:59.500Z",
    "2026-03-29T01:00:00.000Z",
    "2026-10-25T00:59:59.700Z",
    "2026-10-25T01:30:00.000Z",
    "2026-10-04T02:59:59.999Z",
    "2026-10-04T03:00:00.000Z",
    "2027-02-21T01:59:59.500Z",
    "2026-10-03T15:29:59.600Z",
    "2026-10-03T15:30:00.000Z",
    "2026-04-04T14:59:59.999Z",
    "2026-02-30T10:00:00.000Z",
    "2026-04-31T23:59:00Z",
    "2026-03-10T24:00:00Z",
    "2026-03-10T24:30:00.000Z",
    "2026-13-01T10:00:00.000Z",
    "2026-00-10T10:00:00Z",
    "2026-03-00T10:00:00Z",
    "2026-03-10T25:00:00Z",
    "1960-07-01T22:30:00.000Z",
    "2040-07-01T22:30:00.000Z",
    "2037-12-31T23:59:59.999Z",
    "1970-12-31T23:30:00Z",
    "2026-03-10 22:30:00",
    "2026-03-10T22:30:00+05:00",
    "2026-03-10T22:30:00.1234Z",
    "2026-03-10",
    "2026-03-10T22:30",
    "2026-03-1OT22:30:00Z",
};

class ReviewLocalDayTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d', 'u1', 'D');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c', 'd', 'f', 'b');");
    // Both lists are used in rotation by n % 5: the seventh stamp, n = 6, gets 'good', no ease and
    // 1006 ms. Eases are pieces of SQL, so NULL is a real NULL and '3.1' is inserted as a string.
    const char* ratings[] = {"again", "good", "hard", "easy", "good"};
    const char* eases[] = {"2.5", "NULL", "2.65", "1.3", "'3.1'"};
    int n = 0;
    for (const char* stamp : kStamps) {
      exec(
          "INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_after, duration_ms, reviewed_at)"
          " VALUES ('r" +
          std::to_string(n) + "', 'c', 'u1', '" + ratings[n % 5] + "', " + eases[n % 5] + ", " +
          std::to_string(1000 + n) + ", '" + stamp + "')");
      ++n;
    }
  }

  // What the day history's GROUP BY gave.
  std::vector<ReviewStats> grouped_days(std::string_view first_day) {
    // The window is a pair of UTC bounds compared with reviewed_at as text, so a stamp that date()
    // cannot read can still fall inside it. In a zone 13 hours ahead, 2026-03-10 starts at
    // 2026-03-09T11:00 UTC and takes in the review of 2026-03-09 at 23:30 UTC; under UTC it does
    // not.
    auto window = local_days_utc_bounds(first_day, kToday);
    // SQLite takes 'localtime' from the process's time zone, so this has to run while the zone
    // under test is pinned.
    auto st = conn().prepare(
        "SELECT date(reviewed_at, 'localtime') AS d, COUNT(*), AVG(ease_factor_after),"
        " SUM(CASE WHEN rating != 'again' THEN 1 ELSE 0 END) FROM reviews"
        " WHERE user_id = 'u1' AND reviewed_at >= ?1 AND reviewed_at < ?2 GROUP BY d ORDER BY d");
    st->bind(1, window->start).bind(2, window->end);
    return st
        ->collect<ReviewStats>([](Row& row) {
          // Unreadable stamps share one NULL day, which becomes an empty date and comes first, as
          // SQLite sorts NULL before text. AVG skips NULL eases; when a day has no others, the
          // average is NULL and 2.5 stands in.
          return ReviewStats{row.is_null(0) ? std::string() : row.text(0), row.int32(1),
                             row.is_null(2) ? 2.5 : row.real(2), row.int32(3)};
        })
        .value();
  }

  // What the busiest hour's GROUP BY gave.
  int32_t grouped_busiest_hour() {
    // Without 'localtime' the hour is the UTC one, here over the whole history. Equal counts go to
    // the smaller hour, and NULL, the group of unreadable stamps, sorts before 0. If that group
    // wins, the result is -1.
    auto st = conn().prepare(
        "SELECT CAST(strftime('%H', reviewed_at) AS INTEGER) AS hour, COUNT(*) AS n FROM reviews"
        " WHERE user_id = 'u1' GROUP BY hour ORDER BY n DESC, hour ASC LIMIT 1");
    auto hour = st->first<std::optional<int32_t>>([](Row& row) { return row.optional_int32(0); }).value();
    return hour->value_or(-1);
  }
};

TEST_F(ReviewLocalDayTest, DayHistoryMatchesSqlitesLocalDaysInEveryZone) {
  for (const char* zone : kZones) {
    SCOPED_TRACE(zone);
    // The repository and the reference must see the same zone, so it is pinned before either runs.
    ScopedTimeZone pinned(zone);
    for (std::optional<std::string_view> first_day :
         {std::optional<std::string_view>(), std::optional<std::string_view>("2026-03-10")}) {
      auto days = ReviewRepo(conn()).review_stats_scoped("u1", std::nullopt, first_day, kToday);
      ASSERT_TRUE(days.has_value()) << days.error().display();
      // The reference always needs a start, so year 0 stands for the open one: it lies before the
      // oldest stamp, from 1960.
      auto expected = grouped_days(first_day.value_or("0000-01-01"));
      ASSERT_EQ(days->size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].date);
        // For example, 2026-03-10T10:59:59.600Z is 23:59:59.6 on 10 March in the +13 zone, while
        // 11:00:00.000Z is midnight and belongs to 11 March.
        EXPECT_EQ((*days)[i].date, expected[i].date);
        EXPECT_EQ((*days)[i].count, expected[i].count);
        EXPECT_DOUBLE_EQ((*days)[i].avg_ease, expected[i].avg_ease);
        EXPECT_EQ((*days)[i].pass_count, expected[i].pass_count);
      }
    }
  }
}

TEST_F(ReviewLocalDayTest, BusiestHourAndRatingsMatchTheGroupedReads) {
  // Run three times as the log grows. A failing ASSERT in here leaves the lambda, not the test.
  auto hour_and_ratings = [&] {
    auto time = ReviewRepo(conn()).time_stats("u1", std::nullopt, std::nullopt, kToday);
    ASSERT_TRUE(time.has_value()) << time.error().display();
    EXPECT_EQ(time->busiest_hour, grouped_busiest_hour());
    auto ratings = ReviewRepo(conn()).rating_distribution("u1", std::nullopt, std::nullopt, kToday);
    ASSERT_TRUE(ratings.has_value()) << ratings.error().display();
    for (const RatingCount& rating : *ratings) {
      // No user filter is needed, since the reviews of this test belong to 'u1'.
      auto st = conn().prepare("SELECT COUNT(*) FROM reviews WHERE rating = ?1");
      st->bind(1, rating.rating);
      EXPECT_EQ(rating.count, st->scalar_int64().value()) << rating.rating;
    }
  };
  hour_and_ratings();
  // Most stamps unreadable: the hour is none, as SQLite's NULL group was.
  for (int i = 0; i < 40; ++i) {
    // i % 9 + 1 gives the days 01 to 09 of a month 13. These 40 unreadable rows outnumber whatever
    // hour the 33 stamps of SetUp could favour.
    exec("INSERT INTO reviews (id, card_id, user_id, rating, duration_ms, reviewed_at) VALUES ('x" + std::to_string(i) +
         "', 'c', 'u1', 'good', 10, '2026-13-0" + std::to_string(i % 9 + 1) + "T10:00:00Z')");
  }
  hour_and_ratings();
  // Hour 24 stays hour 24, as SQLite prints it, and now wins.
  for (int i = 0; i < 80; ++i) {
    // 80 rows outweigh the unreadable ones, which are at most 40 + 33 = 73.
    exec("INSERT INTO reviews (id, card_id, user_id, rating, duration_ms, reviewed_at) VALUES ('y" + std::to_string(i) +
         "', 'c', 'u1', 'again', 10, '2026-03-11T24:00:00.000Z')");
  }
  hour_and_ratings();
  // The comparison above would also pass if both sides agreed on another hour, so the value itself
  // is checked.
  EXPECT_EQ(grouped_busiest_hour(), 24);
}

// The day history, study time and ratings read in one walk give what the
// separate grouped statements gave, in every zone, over the whole history
// and a window, for odd answer times too (none, text, fractional, over the
// cap).
TEST_F(ReviewLocalDayTest, RangeFiguresMatchTheSeparateGroupedReads) {
  exec(
      "INSERT INTO reviews (id, card_id, user_id, rating, duration_ms, reviewed_at) VALUES"
      " ('t1', 'c', 'u1', 'hard', NULL, '2026-03-12T08:00:00.000Z'),"
      " ('t2', 'c', 'u1', 'easy', 'slow', '2026-03-12T08:10:00.000Z'),"
      " ('t3', 'c', 'u1', 'good', 1500.5, '2026-03-12T09:00:00Z'),"
      " ('t4', 'c', 'u1', 'again', 600000, '2026-03-13T09:00:00Z'),"
      " ('t5', 'c', 'u2', 'good', 5, '2026-03-13T09:00:00Z')");
  for (const char* zone : {"UTC0", "<+13>-13", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    ScopedTimeZone pinned(zone);
    for (std::optional<std::string_view> first_day :
         {std::optional<std::string_view>(), std::optional<std::string_view>("2026-03-10")}) {
      SCOPED_TRACE(std::string(zone) + " from " + std::string(first_day.value_or("the start")));
      // The reviews of 'u1' hang on card 'c' in deck 'd', so the reference queries can leave out
      // the deck and still cover the same rows.
      auto figures = ReviewRepo(conn()).range_figures("u1", std::string_view("d"), first_day, kToday);
      ASSERT_TRUE(figures.has_value()) << figures.error().display();

      auto window = local_days_utc_bounds(first_day, kToday);
      auto windowed = [&](const std::string& select) {
        auto st =
            conn().prepare(select + " FROM reviews WHERE user_id = 'u1' AND reviewed_at >= ?1 AND reviewed_at < ?2");
        st->bind(1, window->start).bind(2, window->end);
        return st;
      };
      auto expected_days = grouped_days(first_day.value_or("0000-01-01"));
      ASSERT_EQ(figures->days.size(), expected_days.size());
      for (size_t i = 0; i < expected_days.size(); ++i) {
        EXPECT_EQ(figures->days[i].date, expected_days[i].date);
        EXPECT_EQ(figures->days[i].count, expected_days[i].count);
        EXPECT_DOUBLE_EQ(figures->days[i].avg_ease, expected_days[i].avg_ease);
        EXPECT_EQ(figures->days[i].pass_count, expected_days[i].pass_count);
      }

      // MIN with two arguments caps an answer at 120000 ms: 600000 becomes 120000, and so does
      // 'slow', since SQLite orders numbers before text. NULL stays NULL, so SUM and AVG pass over
      // it while COUNT(*) still counts the review. MIN(reviewed_at) with one argument is the
      // aggregate and gives the earliest stamp.
      auto totals = windowed(
          "SELECT SUM(MIN(duration_ms, 120000)), AVG(MIN(duration_ms, 120000)), COUNT(*),"
          " date(MIN(reviewed_at), 'localtime')");
      ASSERT_TRUE(totals->step().value());
      Row row = totals->row();
      // The answer of 1500.5 ms makes the sum a real; the total is expected with its fraction cut
      // off, not rounded.
      const double sum = row.real(0);
      const double count = static_cast<double>(row.int64(2));
      const std::string first = first_day ? std::string(*first_day) : row.text(3);
      // The span counts both ends: from 2026-03-10 to 2100-01-01 are 26960 days, and one more
      // gives 26961. Without a first day it starts on the local day of the earliest review.
      const double span =
          static_cast<double>(days_from_civil(*parse_date(kToday)) - days_from_civil(*parse_date(first)) + 1);
      EXPECT_EQ(figures->time.total_ms, static_cast<int64_t>(sum));
      EXPECT_DOUBLE_EQ(figures->time.avg_ms_per_card, row.real(1));
      // The daily average starts from the total already cut to whole milliseconds, so dividing
      // before the cast would give a slightly different figure.
      EXPECT_DOUBLE_EQ(figures->time.avg_ms_per_day, static_cast<double>(static_cast<int64_t>(sum)) / span);
      EXPECT_DOUBLE_EQ(figures->time.reviews_per_day, count / span);

      // Unlike grouped_busiest_hour this query keeps to the window, so the hour may differ between
      // the two ranges.
      auto grouped_hour = conn().prepare(
          "SELECT CAST(strftime('%H', reviewed_at) AS INTEGER) AS hour, COUNT(*) AS n FROM reviews"
          " WHERE user_id = 'u1' AND reviewed_at >= ?1 AND reviewed_at < ?2 GROUP BY hour"
          " ORDER BY n DESC, hour ASC LIMIT 1");
      grouped_hour->bind(1, window->start).bind(2, window->end);
      auto hour = grouped_hour->first<std::optional<int32_t>>([](Row& r) { return r.optional_int32(0); }).value();
      EXPECT_EQ(figures->time.busiest_hour, hour->value_or(-1));

      // The four ratings are listed even when one of them does not occur in the window.
      ASSERT_EQ(figures->ratings.size(), 4u);
      for (const RatingCount& rating : figures->ratings) {
        auto rated = conn().prepare(
            "SELECT COUNT(*) FROM reviews WHERE user_id = 'u1' AND reviewed_at >= ?1 AND reviewed_at < ?2"
            " AND rating = ?3");
        rated->bind(1, window->start).bind(2, window->end).bind(3, rating.rating);
        EXPECT_EQ(rating.count, rated->scalar_int64().value()) << rating.rating;
      }
    }
  }
  // A scope without decks: no days, no time, four zero ratings.
  auto none = ReviewRepo(conn()).range_figures("u1", std::string_view("missing"), std::nullopt, kToday);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->days, std::vector<ReviewStats>{});
  EXPECT_EQ(none->time, TimeStats{});
  EXPECT_EQ(none->ratings, (std::vector<RatingCount>{{"again", 0}, {"hard", 0}, {"good", 0}, {"easy", 0}}));
}

TEST(StoreStampTest, ReadsOnlyTheStoresLayoutsWithSqlitesRanges) {
  struct Case {
    const char* stamp;
    std::optional<int64_t> utc_ms;
  };
  // Accepted are a T between date and time, a closing Z and either no fraction or three digits.
  // Hour 24 and a day up to 31 run on: 31 January at 24:00 is 30 + 1 = 31 days after the epoch,
  // and 30 February is 31 + 29 = 60 days, one past 1 March at 59. Month 13, day 32, hour 25 and
  // minute 60 are refused.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"1970-01-01T00:00:01.250Z", 1250},
      {"1970-01-31T24:00:00Z", 31LL * 86400000},  // hour 24: the next midnight
      {"1970-02-30T00:00:00Z", 60LL * 86400000},  // runs on to 2 March
      {"1970-13-01T00:00:00Z", std::nullopt},
      {"1970-01-32T00:00:00Z", std::nullopt},
      {"1970-01-01T25:00:00Z", std::nullopt},
      {"1970-01-01T00:60:00Z", std::nullopt},
      {"1970-01-01 00:00:00", std::nullopt},
      {"0999-01-01T00:00:00Z", std::nullopt},
      {"1970-01-01T00:00:00.5Z", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    auto fields = read_store_stamp(c.stamp);
    // Ends the test if just one side has a value, so both can be dereferenced below.
    ASSERT_EQ(fields.has_value(), c.utc_ms.has_value());
    if (fields) {
      EXPECT_EQ(fields->utc_ms, *c.utc_ms);
    }
  }
}

}  // namespace
}  // namespace travik::store
