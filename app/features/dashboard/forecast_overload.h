// Which forecast days are overloaded: more than 1.5 times the mean of the
// days that have any cards. Empty days never count toward the mean and are
// never overloaded; a day exactly at the threshold is not overloaded.
#pragma once

#include <vector>

#include "dashboard_records.h"

namespace travik::features::dashboard {

void mark_overloaded_days(std::vector<ForecastDay>& days);

}  // namespace travik::features::dashboard
