#include "core/store/repos/review_time_windows.h"

#include <algorithm>
#include <ctime>

namespace travik::store {

namespace {

// The UTC instant of local midnight starting `day`. A midnight that falls
// into a daylight-saving gap is resolved by mktime; the same rule serves
// both ends of every day, so consecutive days still meet without a gap.
int64_t local_midnight_seconds(const CivilDate& day) {
  std::tm local{};
  local.tm_year = day.year - 1900;
  local.tm_mon = day.month - 1;
  local.tm_mday = day.day;
  local.tm_isdst = -1;
  std::time_t instant = std::mktime(&local);
  if (instant == static_cast<std::time_t>(-1)) {
    // Out of the C library's range: take the UTC midnight instead.
    return days_from_civil(day) * 86400;
  }
  return static_cast<int64_t>(instant);
}

}  // namespace

int64_t earliest_day_number() { return days_from_civil(CivilDate{0, 1, 1}); }

int64_t latest_day_number() { return days_from_civil(CivilDate{9999, 12, 31}); }

std::string day_text(int64_t day_number) { return format_date(civil_from_days(day_number)); }

int64_t seconds_before(int64_t now_seconds, int64_t days) {
  return std::max(now_seconds - days * 86400, earliest_day_number() * 86400);
}

std::string utc_day_start(int64_t unix_seconds) {
  return format_date(from_unix_seconds(unix_seconds).date) + "T00:00:00";
}

StampBounds local_day_utc_bounds(const CivilDate& local_day) {
  CivilDate next_day = civil_from_days(days_from_civil(local_day) + 1);
  return StampBounds{format_datetime(from_unix_seconds(local_midnight_seconds(local_day))),
                     format_datetime(from_unix_seconds(local_midnight_seconds(next_day)))};
}

Result<StampBounds> local_days_utc_bounds(std::optional<std::string_view> first_day, std::string_view today) {
  auto last = parse_date(today);
  if (!last) return fail(TravikError::invalid_input("today is not a date: " + std::string(today)));
  StampBounds window{"0000-01-01T00:00:00", local_day_utc_bounds(*last).end};
  if (first_day) {
    auto first = parse_date(*first_day);
    if (!first) return fail(TravikError::invalid_input("the first day is not a date: " + std::string(*first_day)));
    window.start = local_day_utc_bounds(*first).start;
  }
  return window;
}

}  // namespace travik::store
