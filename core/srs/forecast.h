// How a set of cards fades if nothing is reviewed: the average recall
// probability day by day, the cards that fall below the desired retention,
// and the projection for a deck's retention goal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik::srs {

struct ForecastCard {
  std::string id;
  double stability = 0.0;     // days
  double elapsed_days = 0.0;  // since the last review, 0 if never reviewed
};

struct ForecastGoal {
  std::string target_date;  // carried through unchanged
  double target_retention = 0.0;
  uint32_t days_until_target = 0;
};

struct ForecastPoint {
  double avg_retention = 1.0;
  uint32_t day_offset = 0;
  uint32_t cards_below_threshold = 0;

  bool operator==(const ForecastPoint&) const = default;
};

struct GoalProjection {
  std::string target_date;
  double projected_retention_at_target = 1.0;
  bool on_track = true;
  uint32_t required_reviews_per_day = 0;

  bool operator==(const GoalProjection&) const = default;
};

struct RetentionForecast {
  std::vector<ForecastPoint> points;          // one per day offset 0 ... horizon
  std::vector<std::string> at_risk_card_ids;  // by first day at risk, then input order
  double threshold = 0.0;
  std::optional<GoalProjection> goal;  // present exactly when a goal was given
};

// Horizons beyond this many days are shortened to it (a hundred years, the
// longest interval the scheduler gives), which bounds the points list.
inline constexpr uint32_t kMaxForecastHorizonDays = 36500;

RetentionForecast compute_forecast(const std::vector<ForecastCard>& cards, uint32_t horizon_days,
                                   const std::optional<ForecastGoal>& goal, double threshold, double decay);

}  // namespace travik::srs
