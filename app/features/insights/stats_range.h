// The statistics range in days of the learner's local calendar. A day is a
// day number (whole days since 1970-01-01, as core/store/types/calendar.h
// counts them); a range of N days ends today and starts N - 1 days back, and
// 0 days means the whole history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace travik::features::insights {

// A strict "yyyy-MM-dd" day; none for anything else, 2025-02-30 included.
std::optional<int64_t> parse_day(std::string_view text);
// "yyyy-MM-dd" of a day number.
std::string day_text(int64_t day);

// The first day of a range of `range_days` ending `today`; none below 1.
std::optional<int64_t> range_start_day(int range_days, int64_t today);
// The days from `start` through `today`, both counted; at least 1, so a
// start after today gives 1.
int days_from_start(int64_t start, int64_t today);
// The day the start-date sheet preselects: the range's first day, or 30
// days back for the whole history.
int64_t sheet_initial_day(int range_days, int64_t today);

// "1 day" for one day or less, else "<n> days".
std::string day_count_label(int days);
// "Since you started" for the whole history, else the day count label.
std::string range_subtitle(int range_days);
// "All time" without a start; otherwise "Mar 4 – Apr 2, 2026", the start's
// year shown only when it differs from today's.
std::string range_title(std::optional<int64_t> start, int64_t today);
// The chip id of the active range: "from" for a custom range, else the day
// count in decimal ("7", "365", "0").
std::string active_chip_id(int range_days, bool is_custom);

}  // namespace travik::features::insights
