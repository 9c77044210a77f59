// Day keys: "yyyy-MM-dd" in the Gregorian calendar with ASCII digits,
// whatever calendar or locale the user has set, so keys stored or sent to the
// core always parse back to the same day. The caller supplies the local date
// (the current time zone); nothing here reads the clock.
#pragma once

#include <chrono>
#include <string>

namespace travik::features::dashboard {

std::string day_key(std::chrono::year_month_day date);

// The key `offset_days` calendar days from `date` (negative = earlier).
std::string day_key(std::chrono::year_month_day date, int offset_days);

}  // namespace travik::features::dashboard
