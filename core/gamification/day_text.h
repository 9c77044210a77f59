// The calendar-day texts of the streak: "YYYY-MM-DD".
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/store/types/calendar.h"

namespace travik::gamification {

// The day written in `text`, or a short description of what is wrong with
// it ("premature end of input", "input contains invalid characters",
// "input is out of range", "trailing input").
std::expected<CivilDate, std::string> read_day(std::string_view text);

// Whole days from `from` to `to` (negative when `to` comes first).
int64_t days_between(const CivilDate& from, const CivilDate& to);

}  // namespace travik::gamification
