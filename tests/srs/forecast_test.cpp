/*
 * Checks the day-by-day retention forecast for a set of cards. Each card's stability and elapsed
 * days go through the forgetting curve for day 0 up to the horizon, giving an average and a count
 * below the threshold per day, plus a list of at-risk ids. An optional goal is projected
 * separately at its own target day. Several expected averages are recomputed here with
 * retrievability, so these tests follow that function when the curve changes.
 */
#include "core/srs/forecast.h"

#include <gtest/gtest.h>

#include "core/srs/fsrs.h"

namespace travik::srs {
namespace {

TEST(ForecastTest, CardOfStabilityTenFirstAtRiskOnDayTwenty) {
  auto forecast = compute_forecast({{"a", 10.0, 0.0}}, 30, std::nullopt, 0.85, 0.1542);
  // Day 0 is included, so a horizon of 30 gives 31 points and the index equals the day offset.
  ASSERT_EQ(forecast.points.size(), 31u);
  EXPECT_EQ(forecast.points[0].avg_retention, 1.0);
  EXPECT_NEAR(forecast.points[9].avg_retention, 0.9071, 5e-5);
  EXPECT_NEAR(forecast.points[19].avg_retention, 0.8503, 5e-5);
  EXPECT_NEAR(forecast.points[20].avg_retention, 0.8459, 5e-5);
  // Day 19 still holds 0.8503, just above 0.85; day 20 drops to 0.8459 and is the first to count.
  EXPECT_EQ(forecast.points[19].cards_below_threshold, 0u);
  for (uint32_t day = 20; day <= 30; ++day) {
    EXPECT_EQ(forecast.points[day].cards_below_threshold, 1u) << day;
    EXPECT_EQ(forecast.points[day].day_offset, day);
  }
  EXPECT_EQ(forecast.at_risk_card_ids, std::vector<std::string>{"a"});
  EXPECT_EQ(forecast.threshold, 0.85);
  EXPECT_FALSE(forecast.goal.has_value());
}

TEST(ForecastTest, AtRiskListIsOrderedByFirstDayThenInputOrder) {
  // The fields are id, stability and elapsed days. With this decay a card crosses 0.85 at about
  // twice its stability: late at day 50 of 60, fresh only near 200. The early cards are past that
  // at the start, with 5 elapsed days against a stability of 2.
  const std::vector<ForecastCard> cards = {
      {"late", 25.0, 0.0},                           // at risk about day 50
      {"never", 0.0, 400.0},                         // stability 0 always counts as remembered
      {"early-b", 2.0, 5.0},                         // same first day as early-a, listed first
      {"early-a", 2.0, 5.0}, {"fresh", 100.0, 0.0},  // stays above within the horizon
  };
  auto forecast = compute_forecast(cards, 60, std::nullopt, 0.85, 0.1542);
  EXPECT_EQ(forecast.at_risk_card_ids, (std::vector<std::string>{"early-b", "early-a", "late"}));
  EXPECT_EQ(forecast.points[0].cards_below_threshold, 2u);
  // The stability-0 card pulls the average up by a full 1.
  double sum = 0.0;
  for (const auto& c : cards) sum += retrievability(c.elapsed_days + 60, c.stability, 0.1542);
  EXPECT_DOUBLE_EQ(forecast.points[60].avg_retention, sum / 5);
}

TEST(ForecastTest, HorizonZeroAndNoCards) {
  auto single = compute_forecast({{"a", 5.0, 0.0}}, 0, std::nullopt, 0.9, 0.1542);
  ASSERT_EQ(single.points.size(), 1u);
  // A horizon of zero still yields the point for today.
  EXPECT_EQ(single.points[0], (ForecastPoint{1.0, 0, 0}));

  // Without cards there is nothing to average; retention is defined as 1 instead of dividing by
  // zero, and the goal counts as met with no reviews.
  auto empty = compute_forecast({}, 3, ForecastGoal{"2027-01-01", 0.9, 10}, 0.9, 0.1542);
  ASSERT_EQ(empty.points.size(), 4u);
  for (const auto& point : empty.points) {
    EXPECT_EQ(point.avg_retention, 1.0);
    EXPECT_EQ(point.cards_below_threshold, 0u);
  }
  EXPECT_EQ(empty.goal, (GoalProjection{"2027-01-01", 1.0, true, 0}));
}

TEST(ForecastTest, GoalProjection) {
  struct Case {
    uint32_t days_until_target;
    uint32_t required;
  };
  // Three weak cards fall below 0.95 by the target; two strong ones do not.
  const std::vector<ForecastCard> cards = {
      {"a", 1.0, 3.0}, {"b", 1.0, 3.0}, {"c", 1.0, 3.0}, {"d", 200.0, 3.0}, {"e", 200.0, 3.0}};
  // The three weak cards are spread over the days left and rounded up: 3 / 2 gives 2 and 3 / 4
  // gives 1. Zero days counts as one, so all three are due at once.
  for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 2}, Case{4, 1}}) {
    // The horizon is one day while the target lies up to four days ahead, so the goal cannot be
    // read from the points and must be computed for its own day.
    auto forecast = compute_forecast(cards, 1, ForecastGoal{"2027-03-01", 0.95, c.days_until_target}, 0.9, 0.1542);
    ASSERT_TRUE(forecast.goal.has_value());
    const auto& goal = *forecast.goal;
    EXPECT_EQ(goal.target_date, "2027-03-01");
    EXPECT_EQ(goal.required_reviews_per_day, c.required) << c.days_until_target;
    EXPECT_FALSE(goal.on_track);
    double sum = 0.0;
    for (const auto& card : cards)
      sum += retrievability(card.elapsed_days + c.days_until_target, card.stability, 0.1542);
    EXPECT_DOUBLE_EQ(goal.projected_retention_at_target, sum / 5);
  }
  auto met = compute_forecast({{"d", 200.0, 0.0}}, 1, ForecastGoal{"x", 0.9, 10}, 0.9, 0.1542);
  EXPECT_TRUE(met.goal->on_track);
  EXPECT_EQ(met.goal->required_reviews_per_day, 0u);
}

TEST(ForecastTest, HugeHorizonIsBounded) {
  // An unbounded horizon would ask for four billion points. It is cut to the maximum, and the one
  // extra point is day 0.
  auto forecast = compute_forecast({}, 4'000'000'000u, std::nullopt, 0.9, 0.1542);
  EXPECT_EQ(forecast.points.size(), size_t{kMaxForecastHorizonDays} + 1);
}

}  // namespace
}  // namespace travik::srs
