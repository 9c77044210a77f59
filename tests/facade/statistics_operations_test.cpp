/*
 * Tests the facade's review statistics by writing review rows with SQL and comparing what the
 * calls return with figures worked out by hand or read from the store. The fixture lays down a
 * parent deck, its child and an unrelated deck, so a figure can be taken for one deck, a deck with
 * its child or everything. Stamps are mostly built as offsets from the current day, since the
 * windows end at the real today. Where a result hangs on the local day, the test pins the time
 * zone before it asks.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/clock/wall_clock.h"
#include "core/store/repos/review_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/shifted_time_zone.h"
#include "tests/support/time_zone.h"

namespace travik::facade {
namespace {

// "YYYY-MM-DD" of the UTC day `shift` days from today.
std::string utc_day(int64_t shift) {
  // Adding to a day number instead of to the date's own day lets the shift cross month and year
  // ends: -1 on 1 March gives the last day of February.
  return format_date(civil_from_days(days_from_civil(system_clock()->utc_now().date) + shift));
}

class StatisticsOperationsTest : public testing::FacadeTest {
 protected:
  // Deck P with child K, deck O apart; cards p1, k1 and o1.
  void SetUp() override {
    // gtest calls just the most derived SetUp, so the base one has to be called by hand, before
    // the inserts.
    FacadeTest::SetUp();
    // P goes in before K, which names it as its parent. The three cards take three different
    // states and none is relearning; the expected card state counts build on that.
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('P', 'local', 'Parent'), ('O', 'local', 'Other');
            INSERT INTO decks (id, user_id, name, parent_id) VALUES ('K', 'local', 'Kid', 'P');
            INSERT INTO cards (id, deck_id, front_content, back_content, card_state) VALUES
              ('p1', 'P', 'front p1', 'a', 'review'), ('k1', 'K', 'front k1', 'a', 'learning'),
              ('o1', 'O', 'front o1', 'a', 'new');)");
  }

  // One review row; `at` is the stored reviewed_at, "" for NULL; a negative
  // ease is stored as NULL.
  void review(const std::string& id, const std::string& card, const std::string& rating, const std::string& at,
              double ease_after = 2.5, int duration_ms = 1000, const std::string& user = "local") {
    // The values are spliced into the SQL text, so the arguments must not contain a single quote.
    // NULL has to stand unquoted, which is why the stamp brings its own quotes and the format
    // string has none around it.
    exec(
        fmt::format("INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_after, duration_ms, reviewed_at) "
                    "VALUES ('{}', '{}', '{}', '{}', {}, {}, {})",
                    id, card, user, rating, ease_after < 0 ? "NULL" : fmt::format("{}", ease_after), duration_ms,
                    at.empty() ? "NULL" : "'" + at + "'"));
  }

  // Gives the dates in the order the call returned them. A failed call is recorded as a test
  // failure and yields an empty list, so the caller can still compare. The streamed error is
  // evaluated only when the expectation fails, so error() is not read on a good result.
  std::vector<std::string> days_of(const FfiResult<std::vector<FfiReviewStats>>& stats) {
    EXPECT_TRUE(stats.has_value()) << stats.error().display();
    std::vector<std::string> days;
    if (stats) {
      for (const auto& day : *stats) days.push_back(day.date);
    }
    return days;
  }
};

TEST_F(StatisticsOperationsTest, ReviewStatsGroupUtcDaysFromTheWindowStartToToday) {
  // With the zone at UTC the local and the UTC day agree, so the window start can be written with
  // utc_day.
  testing::ScopedTimeZone utc("UTC0");
  review("today-good", "p1", "good", utc_day(0) + "T00:00:01.000Z", 2.6);
  review("today-again", "k1", "again", utc_day(0) + "T00:00:02.000Z", 2.0);
  // The -1 becomes a NULL ease. Both reviews of this day lack one, so its average falls back to
  // 2.5.
  review("d3-a", "p1", "again", utc_day(-3) + "T08:00:00.000Z", -1);
  review("d3-b", "p1", "again", utc_day(-3) + "T09:00:00.000Z", -1);
  // The two sides of the window's lower edge: the first instant of day -7 counts, and the row one
  // millisecond earlier, on day -8, does not.
  review("d7-start", "o1", "easy", utc_day(-7) + "T00:00:00.000Z", 3.0);
  review("d8-end", "o1", "good", utc_day(-8) + "T23:59:59.999Z");
  review("old", "o1", "hard", "1999-05-01T10:00:00Z");
  review("tomorrow", "o1", "good", utc_day(1) + "T00:00:00.000Z");
  review("no-stamp", "o1", "good", "");
  review("theirs", "o1", "good", utc_day(0) + "T00:00:03.000Z", 2.5, 1000, "someone-else");

  // A window of 7 reaches from day -7 through today, eight calendar dates, but days without
  // reviews are left out: -7, -3 and 0 remain.
  auto week = db_->get_review_stats("local", 7);
  ASSERT_TRUE(week.has_value()) << week.error().display();
  ASSERT_EQ(week->size(), 3u);
  EXPECT_EQ((*week)[0], (FfiReviewStats{utc_day(-7), 1, 3.0, 1}));
  EXPECT_EQ((*week)[1], (FfiReviewStats{utc_day(-3), 2, 2.5, 0}));  // no ease recorded; only "again"
  EXPECT_EQ((*week)[2].date, utc_day(0));
  EXPECT_EQ((*week)[2].count, 2);
  // (2.6 + 2.0) / 2 is 2.3, compared with a tolerance for rounding. Of the two ratings, "good"
  // passes and "again" does not.
  EXPECT_DOUBLE_EQ((*week)[2].avg_ease, 2.3);
  EXPECT_EQ((*week)[2].pass_count, 1);

  // Zero or a negative number of days removes the lower bound, so day -8 and 1999 come in. The
  // upper bound stays: tomorrow's row is still missing, and so is the one without a stamp.
  const std::vector<std::string> whole = {"1999-05-01", utc_day(-8), utc_day(-7), utc_day(-3), utc_day(0)};
  EXPECT_EQ(days_of(db_->get_review_stats("local", 0)), whole);
  EXPECT_EQ(days_of(db_->get_review_stats("local", -5)), whole);
  EXPECT_EQ(days_of(db_->get_review_stats("nobody", 0)), std::vector<std::string>{});
}

TEST_F(StatisticsOperationsTest, ReviewStatsWindowStartsOnTheLocalDayAndEndsOnTheUtcDay) {
  // The zone is picked so that its date differs from the UTC date while the test runs; day_shift
  // says in which direction.
  auto zone = testing::zone_on_another_day();
  testing::ScopedTimeZone pinned(zone.tz);
  // One row for each day the window may start on: a shift of -1 makes day -8 the first, a shift of
  // +1 makes it day -6. Day -7 would come first only if the start were taken from the UTC day.
  for (int64_t back : {8, 7, 6}) {
    review(fmt::format("back{}", back), "p1", "good", utc_day(-back) + "T12:00:00.000Z");
  }
  review("late", "p1", "good", utc_day(1) + "T00:30:00.000Z");  // already today where the local day runs ahead

  // The local day seven days back is the UTC one moved by the zone's shift.
  auto days = days_of(db_->get_review_stats("local", 7));
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days.front(), utc_day(-7 + zone.day_shift)) << zone.tz;
  // Day -6 is last for either shift. The late row carries tomorrow's UTC date and is left out,
  // even in a zone where that day has begun.
  EXPECT_EQ(days.back(), utc_day(-6)) << zone.tz;
}

TEST_F(StatisticsOperationsTest, ScopedFiguresCoverTheDeckAndTheDecksBelowIt) {
  testing::ScopedTimeZone utc("UTC0");
  review("rp", "p1", "good", utc_day(0) + "T10:00:00.000Z", 2.5, 200000);  // counted as two minutes
  review("rk", "k1", "again", utc_day(0) + "T10:30:00.000Z", 2.0, 30000);
  review("ro", "o1", "easy", utc_day(-1) + "T03:00:00.000Z", 2.7, 1000);

  struct Case {
    std::optional<std::string> scope;
    std::vector<std::string> ranked_cards;
    int64_t total_ms;
  };
  // The cards are ranked by time spent. The totals follow from the rows above: 120000 + 30000 +
  // 1000 is 151000 for everything, and P without o1 comes to 150000. A deck that does not exist
  // gives empty figures, not an error.
  const Case cases[] = {
      {std::nullopt, {"p1", "k1", "o1"}, 151000},
      {"P", {"p1", "k1"}, 150000},
      {"K", {"k1"}, 30000},
      {"missing", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope.value_or("<all>"));
    auto ranking = db_->get_card_time_ranking("local", c.scope, 10);
    ASSERT_TRUE(ranking.has_value()) << ranking.error().display();
    std::vector<std::string> ranked;
    for (const auto& card : *ranking) ranked.push_back(card.card_id);
    EXPECT_EQ(ranked, c.ranked_cards);

    // No start date means no lower limit, so yesterday's review of o1 is counted too.
    auto time = db_->get_time_stats("local", c.scope, std::nullopt, utc_day(0));
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(time->total_ms, c.total_ms);

    auto by_day = db_->get_review_stats_scoped("local", c.scope, std::nullopt, utc_day(0));
    ASSERT_TRUE(by_day.has_value());
    int64_t reviews = 0;
    for (const auto& day : *by_day) reviews += day.count;
    // Each card was reviewed once, so the number of reviews in scope equals the number of ranked
    // cards.
    EXPECT_EQ(reviews, static_cast<int64_t>(c.ranked_cards.size()));
  }

  auto top = db_->get_card_time_ranking("local", std::nullopt, 1);
  ASSERT_TRUE(top.has_value());
  ASSERT_EQ(top->size(), 1u);
  // With a single review the total and the average are the same, and both show the two-minute cap
  // instead of the stored 200000.
  EXPECT_EQ(top->front(), (FfiCardTime{"p1", "front p1", 120000, 120000.0}));
}

TEST_F(StatisticsOperationsTest, FacadeRecordsCarryTheStoreFiguresUnchanged) {
  testing::ScopedTimeZone utc("UTC0");
  const std::string today = utc_day(0);
  // Day -29 through today makes 30 calendar days, both ends included.
  const std::string month_start = utc_day(-29);
  review("rp", "p1", "good", utc_day(-2) + "T10:00:00.000Z", 2.5, 4000);
  review("rk", "k1", "again", utc_day(0) + "T10:30:00.000Z", -1, 30000);
  review("ro", "o1", "easy", utc_day(-1) + "T10:45:00.000Z", 2.7, 1000);

  // The expected figures come from the store itself. The repository lives only inside the
  // callback, so its results leave as a pair of values.
  auto store_figures = db_->with_store([&](store::Connection conn) {
    store::ReviewRepo reviews(conn);
    return std::make_pair(reviews.time_stats("local", std::nullopt, month_start, today).value(),
                          reviews.review_stats_scoped("local", std::string_view("P"), month_start, today).value());
  });
  ASSERT_TRUE(store_figures.has_value());
  const auto& [time, scoped] = *store_figures;

  auto ffi_time = db_->get_time_stats("local", std::nullopt, month_start, today);
  ASSERT_TRUE(ffi_time.has_value());
  EXPECT_EQ(*ffi_time, (FfiTimeStats{time.total_ms, time.avg_ms_per_card, time.avg_ms_per_day, time.reviews_per_day,
                                     time.busiest_hour}));
  // A fixed number beside the comparison, which alone would also hold if both sides were wrong.
  // The three reviews fall on different days but all between 10:00 and 11:00, so no other hour can
  // tie.
  EXPECT_EQ(ffi_time->busiest_hour, 10);

  auto ffi_scoped = db_->get_review_stats_scoped("local", std::string("P"), month_start, today);
  ASSERT_TRUE(ffi_scoped.has_value());
  ASSERT_EQ(ffi_scoped->size(), scoped.size());
  // P covers p1 two days ago and k1 today, while o1 is outside. The fixed size also keeps the loop
  // below from passing on two empty lists.
  ASSERT_EQ(scoped.size(), 2u);
  for (size_t i = 0; i < scoped.size(); ++i) {
    EXPECT_EQ((*ffi_scoped)[i],
              (FfiReviewStats{scoped[i].date, scoped[i].count, scoped[i].avg_ease, scoped[i].pass_count}));
  }

  auto ratings = db_->get_rating_distribution("local", std::nullopt, std::nullopt, today);
  ASSERT_TRUE(ratings.has_value());
  // The four ratings are listed from "again" to "easy", and one that was not given appears with a
  // zero.
  EXPECT_EQ(*ratings, (std::vector<FfiRatingCount>{{"again", 1}, {"hard", 0}, {"good", 1}, {"easy", 1}}));
  auto kid_ratings = db_->get_rating_distribution("local", std::string("K"), utc_day(-2), today);
  ASSERT_TRUE(kid_ratings.has_value());
  EXPECT_EQ(*kid_ratings, (std::vector<FfiRatingCount>{{"again", 1}, {"hard", 0}, {"good", 0}, {"easy", 0}}));

  // The three figures read together are the three read apart.
  for (const std::optional<std::string>& scope : {std::optional<std::string>(), std::optional<std::string>("K")}) {
    auto together = db_->get_range_statistics("local", scope, month_start, today);
    ASSERT_TRUE(together.has_value());
    EXPECT_EQ(together->days, db_->get_review_stats_scoped("local", scope, month_start, today).value());
    EXPECT_EQ(together->time, db_->get_time_stats("local", scope, month_start, today).value());
    EXPECT_EQ(together->ratings, db_->get_rating_distribution("local", scope, month_start, today).value());
  }
}

// East of UTC this morning's reviews carry yesterday's UTC date, west of it
// this evening's carry tomorrow's: the history and the dashboard's heatmap
// both count them today, the learner's day.
TEST_F(StatisticsOperationsTest, ReviewsCountOnTheirLocalDayInTheHistoryAndTheDashboard) {
  struct Case {
    const char* zone;
    int64_t utc_day_shift;  // of the stamp's UTC date against the local day
    const char* utc_time;   // the stamp's UTC time of day
  };
  // In these POSIX zone strings the number's sign is reversed: "<+13>-13" is 13 hours ahead of
  // UTC. 11:30 UTC plus 13 hours is 00:30 on the next day; 07:30 UTC minus 8 hours is 23:30 on the
  // day before.
  const Case cases[] = {
      {"<+13>-13", -1, "T11:30:00.000Z"},  // 00:30 local
      {"<-08>8", 1, "T07:30:00.000Z"},     // 23:30 local
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    testing::ScopedTimeZone zone(c.zone);
    // Both turns insert a review with the id "r", and a row left from the first zone would add to
    // the second one's counts.
    exec("DELETE FROM reviews");
    // Read after the zone is pinned, since the expected day is the local one.
    const CivilDate local_today = system_clock()->local_now().date;
    const std::string today = format_date(local_today);
    // With today as 10 June at +13, the stamp is 9 June 11:30 UTC, which is 10 June 00:30 on the
    // learner's clock.
    review("r", "p1", "good",
           format_date(civil_from_days(days_from_civil(local_today) + c.utc_day_shift)) + c.utc_time);

    // A range of one day, so the row is found only if its stamp is turned into a local date.
    auto history = db_->get_review_stats_scoped("local", std::nullopt, today, today);
    ASSERT_TRUE(history.has_value()) << history.error().display();
    ASSERT_EQ(history->size(), 1u);
    EXPECT_EQ(history->front().date, today);

    auto dashboard = db_->get_dashboard_data("local");
    ASSERT_TRUE(dashboard.has_value()) << dashboard.error().display();
    ASSERT_FALSE(dashboard->heatmap.empty());
    EXPECT_EQ(dashboard->heatmap.back().date, today);
    EXPECT_EQ(dashboard->heatmap.back().count, 1);
  }
}

TEST_F(StatisticsOperationsTest, CardStateDistributionListsTheFourStatesInOrder) {
  // Together with the fixture this makes five cards: o1 is new, k1 and k3 are learning, p1 is in
  // review and k2 is relearning.
  exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content, card_state) VALUES
            ('k2', 'K', 'q', 'a', 'relearning'), ('k3', 'K', 'q', 'a', 'learning');)");
  using S = FfiCardState;
  struct Case {
    std::string user;
    std::optional<std::string> deck;
    std::vector<FfiCardStateCount> counts;
  };
  // States without cards are listed with a zero, so even an unknown user gets four entries.
  const Case cases[] = {
      {"local", std::nullopt, {{S::New, 1}, {S::Learning, 2}, {S::Review, 1}, {S::Relearning, 1}}},
      {"local", "P", {{S::New, 0}, {S::Learning, 2}, {S::Review, 1}, {S::Relearning, 1}}},
      {"local", "K", {{S::New, 0}, {S::Learning, 2}, {S::Review, 0}, {S::Relearning, 1}}},
      {"nobody", std::nullopt, {{S::New, 0}, {S::Learning, 0}, {S::Review, 0}, {S::Relearning, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user + " " + c.deck.value_or("<all>"));
    auto counts = db_->get_card_state_distribution(c.user, c.deck);
    ASSERT_TRUE(counts.has_value()) << counts.error().display();
    EXPECT_EQ(*counts, c.counts);
  }
}

TEST_F(StatisticsOperationsTest, CardReviewsComeNewestFirstForAnyCard) {
  // The second row belongs to another user and is listed all the same, because the history goes by
  // card. Its NULL eases and intervals come back as zeros.
  exec(R"(INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_before, ease_factor_after,
                               interval_before, interval_after, duration_ms, reviewed_at) VALUES
            ('first', 'p1', 'local', 'good', 2.5, 2.6, 1, 3, 1200, '2026-01-01T10:00:00.000Z'),
            ('second', 'p1', 'someone-else', 'again', NULL, NULL, NULL, NULL, 800, '2026-01-05T10:00:00.000Z');)");
  auto history = db_->get_card_reviews("p1");
  ASSERT_TRUE(history.has_value()) << history.error().display();
  ASSERT_EQ(history->size(), 2u);
  EXPECT_EQ((*history)[0], (FfiReview{"second", "p1", "again", 0.0, 0.0, 0, 0, 800, "2026-01-05T10:00:00.000Z"}));
  EXPECT_EQ((*history)[1], (FfiReview{"first", "p1", "good", 2.5, 2.6, 1, 3, 1200, "2026-01-01T10:00:00.000Z"}));

  auto none = db_->get_card_reviews("o1");
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());

  // The empty id is refused before the lock is taken.
  EXPECT_THROW(db_->with_store([](store::Connection) { throw std::runtime_error("boom"); }), std::runtime_error);
  // The throw above left the lock poisoned, so a call that reached it would report a lock error
  // instead of this one.
  auto empty = db_->get_card_reviews("");
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error(), FfiError::invalid_input("card_id cannot be empty"));
  // The counterpart: a valid call does need the lock and reports that it is poisoned.
  auto locked = db_->get_review_stats("local", 0);
  ASSERT_FALSE(locked.has_value());
  EXPECT_EQ(locked.error().message(), "Lock error: poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace travik::facade
