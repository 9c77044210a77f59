// The retention forecast card's sentence. Pure; the weekday names come from
// the caller (the user's locale).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/facade/scheduling_types.h"

namespace travik::features::insights {

// The full weekday name of the day `day_offset` days from today.
using WeekdayName = std::function<std::string(uint32_t day_offset)>;

inline constexpr const char* kNoForecast = "Not enough review history yet to forecast retention.";

// From the last point: "Retention drops to 84% by Friday — 1 card fading."
// or "Retention holds at 63% through Friday — nothing crosses your fade
// threshold."; no points: kNoForecast.
std::string forecast_summary(const std::vector<facade::FfiForecastPoint>& points, const WeekdayName& weekday);

}  // namespace travik::features::insights
