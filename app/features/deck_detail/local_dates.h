// Stored timestamps are UTC; the screen shows them in the user's local day.
// Nothing here reads the clock: "today" and the zone come from the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace travik::features::deck_detail {

// The local calendar day of a UTC instant (seconds since 1970).
using LocalDayOf = std::function<std::chrono::year_month_day(std::int64_t utc_seconds)>;

// The process's time zone (TZ), through the C library.
std::chrono::year_month_day system_local_day(std::int64_t utc_seconds);

// Seconds since 1970 of a stored UTC timestamp: "YYYY-MM-DD", optionally
// followed by "T" or " " and "HH:MM[:SS[.fff]]", then optionally "Z" or a
// "+HH:MM"/"-HH:MM" offset. Anything else, or an impossible date, gives none.
std::optional<std::int64_t> parse_utc_timestamp(std::string_view text);

// "yyyy-MM-dd" with ASCII digits.
std::string day_text(std::chrono::year_month_day day);

// A calendar day for a label: "Mar 7".
std::string month_day_text(std::chrono::year_month_day day);

// The due label of a card. The scheduler stores the due day as the
// learner's calendar day ("YYYY-MM-DD", maybe followed by a time), so its
// first 10 characters are that day as they stand, never moved by a zone.
// None for an empty due date; "Today" when that day is `today` (the local
// day); else "Mar 7"; a text that does not start with a date shows its
// first 10 characters as they are.
std::optional<std::string> due_date_text(std::string_view stored, std::chrono::year_month_day today);

// The local day of a review as "yyyy-MM-dd"; a text that is no timestamp
// shows its first 10 characters.
std::string review_day_text(std::string_view stored, const LocalDayOf& local_day_of);

}  // namespace travik::features::deck_detail
