/*
 * Checks how studied cards turn into a retention forecast, and how a deck's target date becomes a
 * day count and a daily review load. The fixture cases write decks, cards and preferences through
 * SQL, then call the forecast helper, which runs the service for the user "local" at one fixed
 * noon, so elapsed days do not depend on the clock. Decks go in during SetUp because the cards
 * added later refer to them by id. The day count is also called directly, without a database.
 */
#include "core/store/services/forecast_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/store/types/timestamp.h"
#include "tests/support/store_fixture.h"
#include "tests/support/test_instants.h"

namespace travik::store {
namespace {

using travik::testing::kOverviewTestNoon;
using travik::testing::StoreTest;

// The decks give each scope something to include or leave out: "child" hangs below "parent",
// "other" is a separate root of the same user, and "foreign" belongs to a different user.
class ForecastServiceTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    exec(R"sql(
      INSERT INTO decks (id, user_id, name, parent_id) VALUES
        ('parent', 'local', 'Parent', NULL), ('child', 'local', 'Child', 'parent'),
        ('other', 'local', 'Other', NULL), ('foreign', 'someone-else', 'Theirs', NULL);
    )sql");
  }

  // Cards of stability 1 reviewed `last_review`: ten days ago they sit near
  // R = 0.69 and are at risk from day 0.
  void add_card(const std::string& id, const std::string& deck, const std::string& state,
                const std::string& last_review = "'2026-08-08T12:00:00Z'", int suspended = 0, int buried = 0) const {
    // last_review is pasted in as raw SQL, so a string argument has to bring its own single
    // quotes, as the default does.
    exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, stability, last_review,"
        " suspended, buried) VALUES ('" +
        id + "', '" + deck + "', 'f', 'b', '" + state + "', 1.0, " + last_review + ", " + std::to_string(suspended) +
        ", " + std::to_string(buried) + ")");
  }

  srs::RetentionForecast forecast(const std::optional<std::string>& deck_id, uint32_t horizon = 3) const {
    auto result = ForecastService(conn()).build_forecast("local", deck_id, horizon, kOverviewTestNoon);
    // ASSERT cannot be used in a function that returns a value. The failure is recorded here and
    // an empty forecast is returned, so the calling test keeps running.
    EXPECT_TRUE(result.has_value()) << result.error().display();
    return result.value_or(srs::RetentionForecast{});
  }
};

TEST(DaysUntilTarget, CountsWholeDaysRoundedUp) {
  // Dates count from their midnight, seen from noon on 2026-08-18. 2026-08-20 is 1.5 days away and
  // gives 2, while today's date is half a day past and gives 0, not a negative number. A month
  // without its leading zero is unreadable: "2026-8-19" gives 0 where "2026-08-19" gives 1.
  const std::vector<std::pair<std::string, uint32_t>> cases = {
      {"2026-08-19", 1},                                   // half a day away
      {"2026-08-20", 2}, {"2026-08-18", 0},                // started this morning
      {"2025-01-01", 0},                                   // in the past
      {"someday", 0},                                      // unreadable
      {"2026-8-19", 0},  {"9999-12-31", 2932896 - 20683},  // days_from_civil of both dates
  };
  for (const auto& [date, days] : cases) EXPECT_EQ(days_until_target(date, kOverviewTestNoon), days) << date;
}

TEST_F(ForecastServiceTest, OnlyTheUsersStudiedActiveCardsAreForecast) {
  add_card("review", "parent", "review");
  add_card("learning", "child", "learning");
  add_card("relearning", "other", "relearning");
  add_card("new", "parent", "new");
  add_card("suspended", "parent", "review", "'2026-08-08T12:00:00Z'", 1, 0);
  add_card("buried", "parent", "review", "'2026-08-08T12:00:00Z'", 0, 1);
  add_card("foreign", "foreign", "review");

  auto all = forecast(std::nullopt);
  // The order of the ids is not part of what is tested, so they are sorted before comparing.
  std::sort(all.at_risk_card_ids.begin(), all.at_risk_card_ids.end());
  EXPECT_EQ(all.at_risk_card_ids, (std::vector<std::string>{"learning", "relearning", "review"}));
  // A horizon of 3 gives four points, because day 0 is counted as well as days 1 to 3.
  ASSERT_EQ(all.points.size(), 4u);
  EXPECT_EQ(all.points[0].cards_below_threshold, 3u);
  EXPECT_DOUBLE_EQ(all.threshold, 0.9);  // no preferences row

  // A deck's forecast takes in its subdecks: "learning" sits in "child" and is reported, while
  // "relearning" in the unrelated deck "other" drops out.
  auto subtree = forecast("parent");
  std::sort(subtree.at_risk_card_ids.begin(), subtree.at_risk_card_ids.end());
  EXPECT_EQ(subtree.at_risk_card_ids, (std::vector<std::string>{"learning", "review"}));

  // Another user's deck and an unknown deck both succeed with an empty forecast. An error would
  // fail inside the helper.
  EXPECT_TRUE(forecast("foreign").at_risk_card_ids.empty());
  EXPECT_TRUE(forecast("no-such-deck").at_risk_card_ids.empty());
}

TEST_F(ForecastServiceTest, WithoutStudiedCardsRecallStaysWhole) {
  add_card("new", "parent", "new");
  auto result = forecast(std::nullopt, 2);
  ASSERT_EQ(result.points.size(), 3u);
  // With no studied card there is nothing to average, so each day reports full recall instead of
  // dividing by a count of zero.
  for (const auto& point : result.points) {
    EXPECT_DOUBLE_EQ(point.avg_retention, 1.0);
    EXPECT_EQ(point.cards_below_threshold, 0u);
  }
  EXPECT_TRUE(result.at_risk_card_ids.empty());
}

TEST_F(ForecastServiceTest, AnUnreadableReviewTimeCountsAsJustReviewed) {
  add_card("bad-time", "parent", "review", "'yesterday-ish'");
  auto result = forecast(std::nullopt, 0);
  // At stability 1, any real elapsed time would pull the only card's recall below 1, so exactly
  // 1.0 means zero days were counted.
  EXPECT_DOUBLE_EQ(result.points[0].avg_retention, 1.0);
}

TEST_F(ForecastServiceTest, ThresholdComesFromThePreferences) {
  add_card("review", "parent", "review");  // R ~ 0.69 today
  exec(
      "INSERT INTO user_preferences (user_id, desired_retention, fsrs_parameters) VALUES ('local', 0.5,"
      " '[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,0.0614,"
      "0.2629,1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.1542]')");
  auto result = forecast(std::nullopt, 0);
  EXPECT_DOUBLE_EQ(result.threshold, 0.5);
  // The same card is at risk under the default 0.9, but its 0.69 lies above the 0.5 stored here.
  EXPECT_TRUE(result.at_risk_card_ids.empty());
}

TEST_F(ForecastServiceTest, AGoalNeedsBothADateAndARetention) {
  add_card("review", "parent", "review");
  struct Case {
    std::string date;
    std::string retention;
    bool has_goal;
  };
  const std::vector<Case> cases = {
      {"NULL", "NULL", false},
      {"'2026-09-01'", "NULL", false},
      {"NULL", "0.8", false},
      {"'2026-09-01'", "0.8", true},
  };
  for (const Case& c : cases) {
    // Both columns are overwritten in each round, so no value from the previous case can complete
    // a goal by accident.
    exec("UPDATE decks SET target_date = " + c.date + ", target_retention = " + c.retention + " WHERE id = 'parent'");
    auto result = forecast("parent");
    ASSERT_EQ(result.goal.has_value(), c.has_goal) << c.date << " " << c.retention;
    if (c.has_goal) {
      EXPECT_EQ(result.goal->target_date, "2026-09-01");
      // The card's recall is already below the wanted 0.8 and only falls further until the target
      // date.
      EXPECT_FALSE(result.goal->on_track);
      // One weak card over the 14 days left (rounded up from 13.5).
      EXPECT_EQ(result.goal->required_reviews_per_day, 1u);
    }
  }
  // The last case left a complete goal on "parent", so its absence here shows that a forecast over
  // all decks carries no goal.
  EXPECT_FALSE(forecast(std::nullopt).goal.has_value());
}

TEST_F(ForecastServiceTest, APastTargetLeavesNoDaysAndAnUnreadableOneIsDueToday) {
  // Five weak cards; with 0 days left they all need review on the one day.
  for (int i = 0; i < 5; ++i) add_card("r" + std::to_string(i), "parent", "review");
  // Neither date removes the goal, unlike a NULL date. Both count as 0 days, which must not become
  // a divisor: the five cards are spread over one day, giving 5.
  for (const std::string date : {"'2020-01-01'", "'next spring'"}) {
    exec("UPDATE decks SET target_date = " + date + ", target_retention = 0.8 WHERE id = 'parent'");
    auto result = forecast("parent");
    ASSERT_TRUE(result.goal.has_value());
    EXPECT_EQ(result.goal->required_reviews_per_day, 5u) << date;
  }
}

}  // namespace
}  // namespace travik::store
