// The statistics screen's figures over the review log. Windows here are UTC
// days and hours, measured from the current time.
#include "core/store/repos/review_statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/store/repos/review_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using travik::testing::StoreTest;

std::string day_from_today(int64_t offset) {
  return format_date(civil_from_days(days_from_civil(utc_now().date) + offset));
}

// The stamp `seconds` before now, in the canonical form.
std::string seconds_ago(int64_t seconds) {
  return format_canonical(from_unix_seconds(to_unix_seconds(utc_now()) - seconds));
}

class ReviewStatisticsTest : public StoreTest {
 protected:
  void SetUp() override {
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
    exec("INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_after, duration_ms, reviewed_at)"
         " VALUES ('r" + std::to_string(++next_id_) + "', '" + card + "', '" + user + "', '" + rating +
         "', " + ease_after + ", " + std::to_string(duration_ms) + ", '" + reviewed_at + "')");
  }

 private:
  int next_id_ = 0;
};

TEST_F(ReviewStatisticsTest, TimeStatsCapsAnswersAndDividesByTheWindowInDays) {
  add_review("t1", day_from_today(-7) + "T00:00:00.000Z", 300000);  // first moment of the window
  add_review("m1", day_from_today(0) + "T00:00:00.000Z", 45000);
  add_review("l1", day_from_today(-8) + "T23:59:59.999Z", 9000);  // just before it
  add_review("t1", day_from_today(0) + "T00:00:00.000Z", 9000, "good", "NULL", "u2");

  auto stats = repo().time_stats("u1", std::nullopt, 7);
  ASSERT_TRUE(stats.has_value()) << stats.error().display();
  EXPECT_EQ(stats->total_ms, 165000);
  EXPECT_DOUBLE_EQ(stats->avg_ms_per_card, 82500.0);
  EXPECT_DOUBLE_EQ(stats->avg_ms_per_day, 165000.0 / 7);
  EXPECT_DOUBLE_EQ(stats->reviews_per_day, 2.0 / 7);
  EXPECT_EQ(stats->busiest_hour, 0);
}

TEST_F(ReviewStatisticsTest, TimeStatsWithoutWindowSpansFromTheEarliestReview) {
  struct Case {
    const char* what;
    std::string earliest;
    double span;
  };
  const std::string ten_days_ago = seconds_ago(240 * 3600);
  const Case cases[] = {
      {"240 hours ago, canonical", ten_days_ago, 10.0},
      {"240 hours ago, no fraction or zone", ten_days_ago.substr(0, 19), 10.0},
      {"six hours ago", seconds_ago(6 * 3600), 1.0},
      {"unreadable stamp", "2001-01-01T04:20:00+00:00", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("DELETE FROM reviews");
    add_review("t1", c.earliest, 6000);
    add_review("t1", seconds_ago(60), 6000);
    auto stats = repo().time_stats("u1", std::nullopt, 0);
    ASSERT_TRUE(stats.has_value()) << stats.error().display();
    EXPECT_NEAR(stats->avg_ms_per_day, 12000.0 / c.span, 0.01);
    EXPECT_NEAR(stats->reviews_per_day, 2.0 / c.span, 1e-6);
  }
}

TEST_F(ReviewStatisticsTest, BusiestHourIsTheUtcHourWithMostReviewsEarliestOnATie) {
  const std::string day = day_from_today(-1);
  for (const char* time : {"T14:05:00Z", "T09:10:00.000Z", "T14:40:00Z", "T09:59:59Z", "T14:00:00Z",
                           "T09:00:00Z", "T23:00:00Z"}) {
    add_review("t1", day + time);
  }
  auto stats = repo().time_stats("u1", std::nullopt, 3);
  ASSERT_TRUE(stats.has_value()) << stats.error().display();
  EXPECT_EQ(stats->busiest_hour, 9);
}

TEST_F(ReviewStatisticsTest, NothingToCountGivesTheZeroRecord) {
  add_review("t1", day_from_today(0) + "T01:00:00Z", 1000, "good", "NULL", "u2");
  auto stats = repo().time_stats("u1", std::nullopt, 0);
  ASSERT_TRUE(stats.has_value()) << stats.error().display();
  EXPECT_EQ(*stats, (TimeStats{0, 0.0, 0.0, 0.0, -1}));
}

// A scope stands for the deck and everything below it, judged by where the
// cards are now; a scope that names no deck counts nothing.
TEST_F(ReviewStatisticsTest, ScopesCoverTheDeckSubtreeAsItIsNow) {
  const std::string today = day_from_today(0);
  add_review("t1", today + "T01:00:00Z", 1000, "good");
  add_review("m1", today + "T02:00:00Z", 2000, "again");
  add_review("l1", today + "T03:00:00Z", 4000, "easy");
  add_review("o1", today + "T04:00:00Z", 8000, "hard");
  exec("UPDATE cards SET deck_id = 'other' WHERE id = 'l1'");

  struct Case {
    std::optional<std::string_view> scope;
    int64_t total_ms;
    size_t ranked_cards;
    std::vector<int64_t> ratings;  // again, hard, good, easy
    int32_t reviews_today;
  };
  const Case cases[] = {
      {std::nullopt, 15000, 4, {1, 1, 1, 1}, 4},
      {"top", 3000, 2, {1, 0, 1, 0}, 2},
      {"mid", 2000, 1, {1, 0, 0, 0}, 1},
      {"other", 12000, 2, {0, 1, 0, 1}, 2},
      {"no-such-deck", 0, 0, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope.value_or("(all)"));
    auto time = repo().time_stats("u1", c.scope, 0);
    auto ranking = repo().card_time_ranking("u1", c.scope, 10);
    auto ratings = repo().rating_distribution("u1", c.scope, std::nullopt);
    auto daily = repo().review_stats_scoped("u1", c.scope, 0);
    ASSERT_TRUE(time && ranking && ratings && daily);
    EXPECT_EQ(time->total_ms, c.total_ms);
    EXPECT_EQ(ranking->size(), c.ranked_cards);
    std::vector<int64_t> counts;
    for (const auto& rating : *ratings) counts.push_back(rating.count);
    EXPECT_EQ(counts, c.ratings);
    if (c.reviews_today == 0) {
      EXPECT_THAT(*daily, IsEmpty());
    } else {
      ASSERT_EQ(daily->size(), 1u);
      EXPECT_EQ(daily->front().count, c.reviews_today);
    }
  }
  auto none = repo().time_stats("u1", "no-such-deck", 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->busiest_hour, -1);
}

TEST_F(ReviewStatisticsTest, CardRankingOrdersByCappedTotalAndHonoursTheLimit) {
  add_review("t1", seconds_ago(100), 300000);
  add_review("t1", seconds_ago(90), 45000);
  add_review("m1", seconds_ago(80), 200000);
  add_review("l1", seconds_ago(70), 1000);
  add_review("o1", "2001-01-01T00:00:00Z", 2000);  // no window: old reviews count

  auto ranking = repo().card_time_ranking("u1", std::nullopt, 3);
  ASSERT_TRUE(ranking.has_value()) << ranking.error().display();
  EXPECT_THAT(*ranking, ElementsAre(CardTime{"t1", "<b>top</b>", 165000, 82500.0},
                                    CardTime{"m1", "mid", 120000, 120000.0},
                                    CardTime{"o1", "other", 2000, 2000.0}));

  auto negative = repo().card_time_ranking("u1", std::nullopt, -3);
  ASSERT_TRUE(negative.has_value());
  EXPECT_THAT(*negative, IsEmpty());
}

TEST_F(ReviewStatisticsTest, RatingDistributionHasFourFixedEntriesAndAWindowOfWholeHours) {
  add_review("t1", seconds_ago(23 * 3600), 1000, "again");
  add_review("t1", seconds_ago(25 * 3600), 1000, "again");
  add_review("t1", seconds_ago(60), 1000, "easy");
  add_review("t1", seconds_ago(60), 1000, "superb");  // not a rating: left out

  auto all = repo().rating_distribution("u1", std::nullopt, std::nullopt);
  auto last_day = repo().rating_distribution("u1", std::nullopt, 1);
  auto zero_days = repo().rating_distribution("u1", std::nullopt, 0);
  auto stranger = repo().rating_distribution("nobody", std::nullopt, std::nullopt);
  ASSERT_TRUE(all && last_day && zero_days && stranger);
  EXPECT_THAT(*all, ElementsAre(RatingCount{"again", 2}, RatingCount{"hard", 0}, RatingCount{"good", 0},
                                RatingCount{"easy", 1}));
  EXPECT_THAT(*last_day, ElementsAre(RatingCount{"again", 1}, RatingCount{"hard", 0},
                                     RatingCount{"good", 0}, RatingCount{"easy", 1}));
  EXPECT_EQ(*zero_days, *all);
  EXPECT_THAT(*stranger, ElementsAre(RatingCount{"again", 0}, RatingCount{"hard", 0},
                                     RatingCount{"good", 0}, RatingCount{"easy", 0}));
}

TEST_F(ReviewStatisticsTest, DailyStatsAverageEaseCountPassesAndStopAtToday) {
  const std::string yesterday = day_from_today(-1);
  const std::string today = day_from_today(0);
  add_review("t1", day_from_today(-2) + "T23:59:59Z", 1000, "good", "2.0");  // outside days = 1
  add_review("t1", yesterday + "T00:00:00Z", 1000, "good", "2.0");
  add_review("m1", yesterday + "T22:00:00Z", 1000, "again", "2.4");
  add_review("t1", today + "T05:00:00Z", 1000, "hard");  // no ease values that day
  add_review("t1", day_from_today(1) + "T05:00:00Z", 1000, "good", "3.0");  // after today

  auto recent = repo().review_stats_scoped("u1", std::nullopt, 1);
  ASSERT_TRUE(recent.has_value()) << recent.error().display();
  ASSERT_EQ(recent->size(), 2u);
  EXPECT_EQ((*recent)[0].date, yesterday);
  EXPECT_EQ((*recent)[0].count, 2);
  EXPECT_DOUBLE_EQ((*recent)[0].avg_ease, 2.2);
  EXPECT_EQ((*recent)[0].pass_count, 1);
  EXPECT_EQ((*recent)[1], (ReviewStats{today, 1, 2.5, 1}));

  auto everything = repo().review_stats_scoped("u1", std::nullopt, 0);
  ASSERT_TRUE(everything.has_value());
  ASSERT_EQ(everything->size(), 3u);
  EXPECT_EQ(everything->front().date, day_from_today(-2));
  EXPECT_EQ(everything->back().date, today);
}

}  // namespace
}  // namespace travik::store
