/*
 * Turns day numbers, date text and day counts into the bounds and labels of a statistics range.
 * Today is always passed in, so nothing here reads a clock and equal arguments give equal results.
 * sheet_initial_day and the callers' titles rest on range_start_day, and days_from_start is its
 * inverse for a start up to today.
 */
#include "stats_range.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/store/types/calendar.h"

namespace travik::features::insights {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month has to be 1 to 12, since the table index is not checked.
std::string month_and_day(const CivilDate& date) {
  return std::string(kMonths[static_cast<size_t>(date.month - 1)]) + " " + std::to_string(date.day);
}

}  // namespace

std::optional<int64_t> parse_day(std::string_view text) {
  // The length test turns away text with anything after the date, whatever parse_date itself
  // accepts.
  if (text.size() != 10) return std::nullopt;
  auto date = parse_date(text);
  if (!date) return std::nullopt;
  return days_from_civil(*date);
}

std::string day_text(int64_t day) { return format_date(civil_from_days(day)); }

std::optional<int64_t> range_start_day(int range_days, int64_t today) {
  if (range_days < 1) return std::nullopt;
  // Today is one of the days, so 7 days ending on day 100 start on day 94.
  return today - (range_days - 1);
}

int days_from_start(int64_t start, int64_t today) {
  const int64_t days = today - start + 1;
  // Clamping in 64 bits before the cast keeps a very distant start from wrapping to a negative
  // int.
  return static_cast<int>(std::clamp<int64_t>(days, 1, std::numeric_limits<int>::max()));
}

int64_t sheet_initial_day(int range_days, int64_t today) {
  return range_start_day(range_days, today).value_or(today - 30);
}

std::string day_count_label(int days) {
  if (days <= 1) return "1 day";
  return std::to_string(days) + " days";
}

std::string range_subtitle(int range_days) {
  if (range_days == 0) return "Since you started";
  return day_count_label(range_days);
}

std::string range_title(std::optional<int64_t> start, int64_t today) {
  if (!start) return "All time";
  const CivilDate first = civil_from_days(*start);
  const CivilDate last = civil_from_days(today);
  std::string from = month_and_day(first);
  if (first.year != last.year) from += ", " + std::to_string(first.year);
  return from + " \u2013 " + month_and_day(last) + ", " + std::to_string(last.year);
}

std::string active_chip_id(int range_days, bool is_custom) {
  return is_custom ? std::string("from") : std::to_string(range_days);
}

}  // namespace travik::features::insights
