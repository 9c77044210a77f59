/*
 * Evaluates the recall curve for every card on each day from 0 to the horizon, gathering the daily
 * average, the count below the threshold and each card's first day at risk in one pass. The cards
 * at risk are then ordered by that day. A goal is projected separately, from the recall on its
 * target day alone.
 */
#include "core/srs/forecast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/srs/fsrs.h"

namespace travik::srs {

namespace {

double recall_on_day(const ForecastCard& card, uint32_t day_offset, double decay) {
  return retrievability(card.elapsed_days + static_cast<double>(day_offset), card.stability, decay);
}

struct DayTally {
  double average = 1.0;
  size_t below = 0;
};

DayTally tally_day(const std::vector<ForecastCard>& cards, uint32_t day_offset, double decay, double threshold) {
  DayTally tally;
  // Leaves the average at 1.0 and avoids dividing by zero.
  if (cards.empty()) return tally;
  double sum = 0.0;
  for (const ForecastCard& card : cards) {
    const double recall = recall_on_day(card, day_offset, decay);
    sum += recall;
    // Strict comparison: a card exactly at the threshold is not below it.
    if (recall < threshold) ++tally.below;
  }
  tally.average = sum / static_cast<double>(cards.size());
  return tally;
}

uint32_t saturate_u32(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

GoalProjection project_goal(const std::vector<ForecastCard>& cards, const ForecastGoal& goal, double decay) {
  GoalProjection projection;
  projection.target_date = goal.target_date;
  if (cards.empty()) return projection;
  const DayTally at_target = tally_day(cards, goal.days_until_target, decay, goal.target_retention);
  // At least 1, because it is a divisor; recall above is still taken at the real offset, so a goal
  // due today is judged on today's recall.
  const uint64_t days = std::max<uint32_t>(goal.days_until_target, 1);
  projection.projected_retention_at_target = at_target.average;
  // Division rounded up: 10 cards below target with 4 days left give (10 + 3) / 4 = 3 a day, and
  // none below gives 0. The sum is done in 64 bits so that a large day count cannot wrap.
  projection.required_reviews_per_day = saturate_u32((at_target.below + days - 1) / days);
  projection.on_track = at_target.average >= goal.target_retention;
  return projection;
}

}  // namespace

RetentionForecast compute_forecast(const std::vector<ForecastCard>& cards, uint32_t horizon_days,
                                   const std::optional<ForecastGoal>& goal, double threshold, double decay) {
  const uint32_t horizon = std::min(horizon_days, kMaxForecastHorizonDays);
  RetentionForecast forecast;
  forecast.threshold = threshold;
  // One more than the horizon, since day 0 has a point too.
  forecast.points.reserve(static_cast<size_t>(horizon) + 1);

  // First day each card is below the threshold; recall only falls with
  // time, so the first day starts a run to the end of the horizon.
  std::vector<std::optional<uint32_t>> first_day_at_risk(cards.size());
  for (uint32_t day = 0; day <= horizon; ++day) {
    ForecastPoint point;
    point.day_offset = day;
    // Without cards the point keeps its defaults, average 1.0 and none below.
    if (!cards.empty()) {
      double sum = 0.0;
      size_t below = 0;
      for (size_t i = 0; i < cards.size(); ++i) {
        const double recall = recall_on_day(cards[i], day, decay);
        sum += recall;
        if (recall < threshold) {
          ++below;
          // Set once and kept, so later days do not overwrite the first.
          if (!first_day_at_risk[i]) first_day_at_risk[i] = day;
        }
      }
      point.avg_retention = sum / static_cast<double>(cards.size());
      point.cards_below_threshold = saturate_u32(below);
    }
    forecast.points.push_back(point);
  }

  std::vector<size_t> at_risk;
  for (size_t i = 0; i < cards.size(); ++i) {
    if (first_day_at_risk[i]) at_risk.push_back(i);
  }
  // Stable, so that cards falling below on the same day stay in input order.
  std::stable_sort(at_risk.begin(), at_risk.end(),
                   [&](size_t a, size_t b) { return *first_day_at_risk[a] < *first_day_at_risk[b]; });
  forecast.at_risk_card_ids.reserve(at_risk.size());
  for (size_t i : at_risk) forecast.at_risk_card_ids.push_back(cards[i].id);

  // Uses the goal's own retention and day count, so neither the threshold nor the shortened
  // horizon affects it.
  if (goal) forecast.goal = project_goal(cards, *goal, decay);
  return forecast;
}

}  // namespace travik::srs
