/*
 * Words the forecast from its last point alone, so the points must come in day order.
 */
#include "forecast_summary.h"

#include "overview_tiles.h"

namespace travik::features::insights {

std::string forecast_summary(const std::vector<facade::FfiForecastPoint>& points, const WeekdayName& weekday) {
  if (points.empty()) return kNoForecast;
  const auto& last = points.back();
  const std::string percent = percent_text(last.avg_retention);
  const std::string day = weekday(last.day_offset);
  // One card below the threshold is enough for the "drops" wording: 1 gives "1 card fading", 2
  // gives "2 cards fading", 0 falls through to "holds".
  if (last.cards_below_threshold > 0) {
    const uint32_t fading = last.cards_below_threshold;
    return "Retention drops to " + percent + " by " + day + " \u2014 " + std::to_string(fading) +
           (fading == 1 ? " card" : " cards") + " fading.";
  }
  return "Retention holds at " + percent + " through " + day + " \u2014 nothing crosses your fade threshold.";
}

}  // namespace travik::features::insights
