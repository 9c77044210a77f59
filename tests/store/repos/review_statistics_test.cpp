// The statistics screen's figures over the review log. Windows are local
// days the caller names; the fixture pins the time zone to UTC, and the
// local-day tests pin zones east and west of it.
#include "core/store/repos/review_statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/store/repos/review_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/store_fixture.h"
#include "tests/support/test_instants.h"
#include "tests/support/time_zone.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using travik::testing::kReviewTestDay;
using travik::testing::ScopedTimeZone;
using travik::testing::StoreTest;

// Goes through a day number, so offsets that cross the end of a month or year still give a real
// date. Tests build their stamps from this and pass kReviewTestDay as today, which keeps them
// independent of the clock.
std::string day_from_today(int64_t offset) {
  return format_date(civil_from_days(days_from_civil(*parse_date(kReviewTestDay)) + offset));
}

// Holds a three-level deck chain and a separate deck, with one card in each, so a scope can be
// recognised by the cards it takes in. Reviews are written by SQL through add_review(), which lets
// tests use stamps and ratings of any form.
class ReviewStatisticsTest : public StoreTest {
 protected:
  void SetUp() override {
    // The zone is set before the base fixture runs, so the database setup already happens in UTC.
    // The member keeps it in force until the fixture is destroyed.
    zone_ = std::make_unique<ScopedTimeZone>("UTC0");
    StoreTest::SetUp();
    // top > (mid > leaf), and an unrelated deck.
    exec(
        "INSERT INTO decks (id, user_id, name, parent_id) VALUES ('top', 'u1', 'Top', NULL),"
        " ('mid', 'u1', 'Mid', 'top'), ('leaf', 'u1', 'Leaf', 'mid'), ('other', 'u1', 'Other', NULL);"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES"
        " ('t1', 'top', '<b>top</b>', 'b'), ('m1', 'mid', 'mid', 'b'), ('l1', 'leaf', 'leaf', 'b'),"
        " ('o1', 'other', 'other', 'b');");
  }

  ReviewRepo repo() const { return ReviewRepo(conn()); }

  void add_review(const std::string& card, const std::string& reviewed_at, int duration_ms = 1000,
                  const std::string& rating = "good", const std::string& ease_after = "NULL",
                  const std::string& user = "u1") {
    // ease_after goes in without quotes, so "NULL" becomes an SQL NULL and "2.0" a number. The
    // other text arguments are quoted here and must not contain a single quote.
    exec(
        "INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_after, duration_ms, reviewed_at)"
        " VALUES ('r" +
        std::to_string(++next_id_) + "', '" + card + "', '" + user + "', '" + rating + "', " + ease_after + ", " +
        std::to_string(duration_ms) + ", '" + reviewed_at + "')");
  }

 private:
  std::unique_ptr<ScopedTimeZone> zone_;
  // Keeps rising within a test, even after DELETE FROM reviews, so ids stay unique without the
  // caller choosing them.
  int next_id_ = 0;
};

// One answer counts for at most 120000 ms: 300000 is cut to that, 45000 stays, and the total is
// 165000 over 2 reviews. Both ends of the window are included, so offsets -6 to 0 make 7 days, and
// days without reviews still count in the divisor. Hours 0 and 23 have one review each, and the
// tie goes to hour 0.
TEST_F(ReviewStatisticsTest, TimeStatsCapsAnswersAndDividesByTheWindowInDays) {
  add_review("t1", day_from_today(-6) + "T00:00:00.000Z", 300000);  // first moment of the window
  add_review("m1", day_from_today(0) + "T23:59:59.999Z", 45000);    // last moment of it
  add_review("l1", day_from_today(-7) + "T23:59:59.999Z", 9000);    // just before it
  add_review("o1", day_from_today(1) + "T00:00:00.000Z", 9000);     // just after it
  // Lies inside the window, so only the user id can keep it out of the figures.
  add_review("t1", day_from_today(0) + "T00:00:00.000Z", 9000, "good", "NULL", "u2");

  auto stats = repo().time_stats("u1", std::nullopt, day_from_today(-6), kReviewTestDay);
  ASSERT_TRUE(stats.has_value()) << stats.error().display();
  EXPECT_EQ(stats->total_ms, 165000);
  EXPECT_DOUBLE_EQ(stats->avg_ms_per_card, 82500.0);
  EXPECT_DOUBLE_EQ(stats->avg_ms_per_day, 165000.0 / 7);
  EXPECT_DOUBLE_EQ(stats->reviews_per_day, 2.0 / 7);
  EXPECT_EQ(stats->busiest_hour, 0);
}

// With no first day, the divisor runs from the earliest review's day through today, both included:
// a review 9 days back gives 10 days, so 12000 ms becomes 1200 per day. The hour of the stamp does
// not matter, as 23:00 and 01:00 give the same span.
TEST_F(ReviewStatisticsTest, TimeStatsWithoutWindowSpansFromTheEarliestReviewsDay) {
  struct Case {
    const char* what;
    std::string earliest;
    double span;
  };
  const Case cases[] = {
      {"nine days before today, canonical", day_from_today(-9) + "T23:00:00.000Z", 10.0},
      {"nine days before today, no fraction or zone", day_from_today(-9) + "T01:00:00", 10.0},
      {"earlier today", day_from_today(0) + "T01:00:00Z", 1.0},
      {"unreadable stamp", "2001-01-01T04:20:00+0000", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("DELETE FROM reviews");
    add_review("t1", c.earliest, 6000);
    add_review("t1", day_from_today(0) + "T12:00:00Z", 6000);
    auto stats = repo().time_stats("u1", std::nullopt, std::nullopt, kReviewTestDay);
    ASSERT_TRUE(stats.has_value()) << stats.error().display();
    EXPECT_NEAR(stats->avg_ms_per_day, 12000.0 / c.span, 0.01);
    EXPECT_NEAR(stats->reviews_per_day, 2.0 / c.span, 1e-6);
  }
}

TEST_F(ReviewStatisticsTest, BusiestHourIsTheUtcHourWithMostReviewsEarliestOnATie) {
  const std::string day = day_from_today(-1);
  // Hours 14 and 9 have three reviews each and hour 23 has one. Hour 14 is inserted first, so an
  // answer that followed insertion order would give 14 and not the expected 9.
  for (const char* time :
       {"T14:05:00Z", "T09:10:00.000Z", "T14:40:00Z", "T09:59:59Z", "T14:00:00Z", "T09:00:00Z", "T23:00:00Z"}) {
    add_review("t1", day + time);
  }
  auto stats = repo().time_stats("u1", std::nullopt, day_from_today(-2), kReviewTestDay);
  ASSERT_TRUE(stats.has_value()) << stats.error().display();
  EXPECT_EQ(stats->busiest_hour, 9);
}

TEST_F(ReviewStatisticsTest, NothingToCountGivesTheZeroRecord) {
  add_review("t1", day_from_today(0) + "T01:00:00Z", 1000, "good", "NULL", "u2");
  auto stats = repo().time_stats("u1", std::nullopt, std::nullopt, kReviewTestDay);
  ASSERT_TRUE(stats.has_value()) << stats.error().display();
  // The only review belongs to u2, so u1 gets a successful result, not an error. The busiest hour
  // is -1 because 0 would be a real hour, midnight.
  EXPECT_EQ(*stats, (TimeStats{0, 0.0, 0.0, 0.0, -1}));
}

// A scope stands for the deck and everything below it, judged by where the
// cards are now; a scope that names no deck counts nothing.
TEST_F(ReviewStatisticsTest, ScopesCoverTheDeckSubtreeAsItIsNow) {
  const std::string today = day_from_today(0);
  // The durations are 1000, 2000, 4000 and 8000, so every sum names exactly one set of cards:
  // 12000 can only be o1 and l1.
  add_review("t1", today + "T01:00:00Z", 1000, "good");
  add_review("m1", today + "T02:00:00Z", 2000, "again");
  add_review("l1", today + "T03:00:00Z", 4000, "easy");
  add_review("o1", today + "T04:00:00Z", 8000, "hard");
  // Moves l1 after its review was written. Its 4000 ms then count under 'other' (8000 + 4000) and
  // no longer under 'top', which keeps 1000 + 2000.
  exec("UPDATE cards SET deck_id = 'other' WHERE id = 'l1'");

  struct Case {
    std::optional<std::string_view> scope;
    int64_t total_ms;
    size_t ranked_cards;
    std::vector<int64_t> ratings;  // again, hard, good, easy
    int32_t reviews_today;
  };
  const Case cases[] = {
      {std::nullopt, 15000, 4, {1, 1, 1, 1}, 4}, {"top", 3000, 2, {1, 0, 1, 0}, 2},
      {"mid", 2000, 1, {1, 0, 0, 0}, 1},         {"other", 12000, 2, {0, 1, 0, 1}, 2},
      {"no-such-deck", 0, 0, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope.value_or("(all)"));
    auto time = repo().time_stats("u1", c.scope, std::nullopt, kReviewTestDay);
    auto ranking = repo().card_time_ranking("u1", c.scope, 10);
    auto ratings = repo().rating_distribution("u1", c.scope, std::nullopt, kReviewTestDay);
    auto daily = repo().review_stats_scoped("u1", c.scope, std::nullopt, kReviewTestDay);
    // All four results must hold a value before the checks below dereference them.
    ASSERT_TRUE(time && ranking && ratings && daily);
    EXPECT_EQ(time->total_ms, c.total_ms);
    EXPECT_EQ(ranking->size(), c.ranked_cards);
    std::vector<int64_t> counts;
    for (const auto& rating : *ratings) counts.push_back(rating.count);
    EXPECT_EQ(counts, c.ratings);
    // The daily list has no entry for a day without reviews, so an empty scope gives an empty
    // list. The rating list differs: it keeps its four entries and sets them to zero.
    if (c.reviews_today == 0) {
      EXPECT_THAT(*daily, IsEmpty());
    } else {
      ASSERT_EQ(daily->size(), 1u);
      EXPECT_EQ(daily->front().count, c.reviews_today);
    }
  }
  auto none = repo().time_stats("u1", "no-such-deck", std::nullopt, kReviewTestDay);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->busiest_hour, -1);
}

// The cap applies to each review before summing: t1 gets 120000 + 45000 = 165000 and an average of
// 82500 over its two reviews, while m1's 200000 becomes 120000. l1 has the smallest total, 1000,
// and is the one that the limit of 3 cuts off.
TEST_F(ReviewStatisticsTest, CardRankingOrdersByCappedTotalAndHonoursTheLimit) {
  add_review("t1", day_from_today(0) + "T01:00:00Z", 300000);
  add_review("t1", day_from_today(0) + "T02:00:00Z", 45000);
  add_review("m1", day_from_today(0) + "T03:00:00Z", 200000);
  add_review("l1", day_from_today(0) + "T04:00:00Z", 1000);
  add_review("o1", "2001-01-01T00:00:00Z", 2000);  // no window: old reviews count

  auto ranking = repo().card_time_ranking("u1", std::nullopt, 3);
  ASSERT_TRUE(ranking.has_value()) << ranking.error().display();
  EXPECT_THAT(*ranking, ElementsAre(CardTime{"t1", "<b>top</b>", 165000, 82500.0},
                                    CardTime{"m1", "mid", 120000, 120000.0}, CardTime{"o1", "other", 2000, 2000.0}));

  // A negative limit gives an empty list. In SQLite itself a negative LIMIT means no bound, so
  // passing the number straight through would return every card.
  auto negative = repo().card_time_ranking("u1", std::nullopt, -3);
  ASSERT_TRUE(negative.has_value());
  EXPECT_THAT(*negative, IsEmpty());
}

TEST_F(ReviewStatisticsTest, RatingDistributionHasFourFixedEntriesOverTheWindowsDays) {
  add_review("t1", day_from_today(0) + "T00:00:00Z", 1000, "again");
  add_review("t1", day_from_today(-1) + "T23:59:59Z", 1000, "again");
  add_review("t1", day_from_today(0) + "T23:00:00Z", 1000, "easy");
  add_review("t1", day_from_today(1) + "T00:00:00Z", 1000, "hard");    // after today
  add_review("t1", day_from_today(0) + "T12:00:00Z", 1000, "superb");  // not a rating: left out

  auto all = repo().rating_distribution("u1", std::nullopt, std::nullopt, kReviewTestDay);
  // Starting the window today drops the review from 23:59:59 the day before, so "again" falls from
  // 2 to 1, while the one at exactly 00:00:00 stays in.
  auto today_only = repo().rating_distribution("u1", std::nullopt, day_from_today(0), kReviewTestDay);
  auto stranger = repo().rating_distribution("nobody", std::nullopt, std::nullopt, kReviewTestDay);
  ASSERT_TRUE(all && today_only && stranger);
  EXPECT_THAT(*all, ElementsAre(RatingCount{"again", 2}, RatingCount{"hard", 0}, RatingCount{"good", 0},
                                RatingCount{"easy", 1}));
  EXPECT_THAT(*today_only, ElementsAre(RatingCount{"again", 1}, RatingCount{"hard", 0}, RatingCount{"good", 0},
                                       RatingCount{"easy", 1}));
  // A user without reviews still gets all four entries in the same order, so callers can rely on
  // position.
  EXPECT_THAT(*stranger, ElementsAre(RatingCount{"again", 0}, RatingCount{"hard", 0}, RatingCount{"good", 0},
                                     RatingCount{"easy", 0}));
}

TEST_F(ReviewStatisticsTest, DailyStatsAverageEaseCountPassesAndStopAtToday) {
  const std::string yesterday = day_from_today(-1);
  const std::string today = day_from_today(0);
  add_review("t1", day_from_today(-2) + "T23:59:59Z", 1000, "good", "2.0");  // before the window
  add_review("t1", yesterday + "T00:00:00Z", 1000, "good", "2.0");
  add_review("m1", yesterday + "T22:00:00Z", 1000, "again", "2.4");
  add_review("t1", today + "T05:00:00Z", 1000, "hard");                     // no ease values that day
  add_review("t1", day_from_today(1) + "T05:00:00Z", 1000, "good", "3.0");  // after today

  auto recent = repo().review_stats_scoped("u1", std::nullopt, yesterday, kReviewTestDay);
  ASSERT_TRUE(recent.has_value()) << recent.error().display();
  ASSERT_EQ(recent->size(), 2u);
  EXPECT_EQ((*recent)[0].date, yesterday);
  EXPECT_EQ((*recent)[0].count, 2);
  // The average is (2.0 + 2.4) / 2 = 2.2. Of the two reviews, "good" counts as a pass and "again"
  // does not.
  EXPECT_DOUBLE_EQ((*recent)[0].avg_ease, 2.2);
  EXPECT_EQ((*recent)[0].pass_count, 1);
  // "hard" counts as a pass. No review that day has an ease value, so the average falls back to
  // 2.5.
  EXPECT_EQ((*recent)[1], (ReviewStats{today, 1, 2.5, 1}));

  auto everything = repo().review_stats_scoped("u1", std::nullopt, std::nullopt, kReviewTestDay);
  ASSERT_TRUE(everything.has_value());
  // Leaving out the first day opens the window only towards the past: the day before yesterday
  // joins, but tomorrow's review stays out.
  ASSERT_EQ(everything->size(), 3u);
  EXPECT_EQ(everything->front().date, day_from_today(-2));
  EXPECT_EQ(everything->back().date, today);
}

TEST_F(ReviewStatisticsTest, WindowsRefuseTextThatIsNotADay) {
  // Each pair has exactly one bad end. The first two have the shape of a date but name no calendar
  // day, so checking the format alone would let them through. All three windowed reads must refuse
  // them.
  for (auto [first, today] : {std::pair<std::optional<std::string_view>, std::string_view>{std::nullopt, "2026-02-30"},
                              {"2026-13-01", kReviewTestDay},
                              {"yesterday", kReviewTestDay}}) {
    EXPECT_FALSE(repo().review_stats_scoped("u1", std::nullopt, first, today).has_value());
    EXPECT_FALSE(repo().time_stats("u1", std::nullopt, first, today).has_value());
    EXPECT_FALSE(repo().rating_distribution("u1", std::nullopt, first, today).has_value());
  }
}

// A review at 00:30 local time east of UTC carries yesterday's UTC date, one
// at 23:30 west of it tomorrow's: both count on their local day, and the
// window's edges are local midnights.
TEST_F(ReviewStatisticsTest, ReviewsCountOnTheirLocalDay) {
  struct Case {
    const char* zone;
    std::string stamp;          // UTC
    std::string outside_stamp;  // UTC, just before the local window
  };
  // In POSIX zone strings the number is what is added to local time to get UTC, so "<+13>-13" lies
  // 13 hours ahead of UTC. There 11:30 UTC yesterday is 00:30 today, and 10:59:59 UTC is 23:59:59
  // yesterday. In "<-08>8", 07:30 UTC tomorrow is 23:30 today, and 07:59:59 UTC today is 23:59:59
  // yesterday.
  const Case cases[] = {
      {"<+13>-13", day_from_today(-1) + "T11:30:00.000Z", day_from_today(-1) + "T10:59:59.000Z"},  // 00:30 today
      {"<-08>8", day_from_today(1) + "T07:30:00.000Z", day_from_today(0) + "T07:59:59.000Z"},      // 23:30 today
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    // Takes over from the fixture's UTC for one round of the loop and is destroyed at its end,
    // before the next zone is set.
    ScopedTimeZone zone(c.zone);
    exec("DELETE FROM reviews");
    add_review("t1", c.stamp, 1000, "again");
    add_review("t1", c.outside_stamp, 1000, "good");
    auto days = repo().review_stats_scoped("u1", std::nullopt, kReviewTestDay, kReviewTestDay);
    ASSERT_TRUE(days.has_value()) << days.error().display();
    ASSERT_EQ(days->size(), 1u);
    EXPECT_EQ(days->front().date, std::string(kReviewTestDay));
    EXPECT_EQ(days->front().count, 1);
    auto ratings = repo().rating_distribution("u1", std::nullopt, kReviewTestDay, kReviewTestDay);
    ASSERT_TRUE(ratings.has_value());
    EXPECT_EQ(ratings->front(), (RatingCount{"again", 1}));
    auto time = repo().time_stats("u1", std::nullopt, kReviewTestDay, kReviewTestDay);
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(time->total_ms, 1000);
    auto by_day = repo().count_by_day("u1", kReviewTestDay, 2);
    ASSERT_TRUE(by_day.has_value());
    // The list ends with the day passed in, so the last entry is today's. It counts 1 because the
    // outside review belongs to the local day before.
    EXPECT_EQ(by_day->back(), (DayCount{std::string(kReviewTestDay), 1}));
  }
}

}  // namespace
}  // namespace travik::store
