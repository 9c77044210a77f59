// Day and time bounds for the review log's windows. Bounds are texts in the
// layout of the stored UTC stamps ("YYYY-MM-DDTHH:MM:SS"), so a plain text
// comparison with reviewed_at orders like the instants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/types/calendar.h"
#include "core/store/types/error.h"

namespace travik::store {

// The calendar range a day text can name ("0000-01-01" to "9999-12-31"), as
// days since 1970-01-01. Windows are kept inside it.
int64_t earliest_day_number();
int64_t latest_day_number();

// "YYYY-MM-DD" of a day number.
std::string day_text(int64_t day_number);

// The instant `days` × 24 hours before `now`, never before the earliest day.
int64_t seconds_before(int64_t now_seconds, int64_t days);

// "YYYY-MM-DDT00:00:00" of the UTC day holding the instant.
std::string utc_day_start(int64_t unix_seconds);

// The UTC stamp bounds [start, end) of a calendar day of the process's local
// time zone: its local midnight and the next day's local midnight, in UTC.
struct StampBounds {
  std::string start;
  std::string end;
};
StampBounds local_day_utc_bounds(const CivilDate& local_day);

// The UTC stamp bounds [start, end) of the local days from `first_day`
// through `today` ("YYYY-MM-DD" each); without a first day the window opens
// at the start of the calendar. A first day after today gives an empty
// window. Fails for a text that is not a date.
Result<StampBounds> local_days_utc_bounds(std::optional<std::string_view> first_day, std::string_view today);

}  // namespace travik::store
