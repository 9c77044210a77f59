#include "core/store/repos/review_local_day.h"

#include <ctime>

#include "core/store/types/calendar.h"

namespace travik::store {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// SQLite's localtime reads an instant before 1971 or from 2038 on as the
// same day and time of year 2000 + year % 4, then moves the result back.
constexpr int64_t kFirstDirectSecond = 31536000;     // 1971-01-01T00:00:00Z
constexpr int64_t kEndOfDirectSeconds = 2145916800;  // 2038-01-01T00:00:00Z

// Reads up to index 16 without a length check, so the caller tests the size first.
bool is_separator_layout(std::string_view s) {
  return s[4] == '-' && s[7] == '-' && s[10] == 'T' && s[13] == ':' && s[16] == ':';
}

}  // namespace

std::optional<StampFields> read_store_stamp(std::string_view s) {
  // Two forms are accepted, "2024-03-05T07:08:09Z" with 20 characters and
  // "2024-03-05T07:08:09.123Z" with 24.
  const bool whole_second = s.size() == 20 && s[19] == 'Z';
  const bool millisecond = s.size() == 24 && s[19] == '.' && s[23] == 'Z';
  if ((!whole_second && !millisecond) || !is_separator_layout(s)) return std::nullopt;
  int32_t year, month, day, hour, minute, second, ms = 0;
  if (!read_fixed_digits(s, 0, 4, year) || !read_fixed_digits(s, 5, 2, month) || !read_fixed_digits(s, 8, 2, day) ||
      !read_fixed_digits(s, 11, 2, hour) || !read_fixed_digits(s, 14, 2, minute) ||
      !read_fixed_digits(s, 17, 2, second) || (millisecond && !read_fixed_digits(s, 20, 3, ms))) {
    return std::nullopt;
  }
  if (year < 1000 || year > 8999) return std::nullopt;
  // SQLite's own field ranges; a day past the month's end is added on.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  const int64_t first_of_month = days_from_civil(CivilDate{year, month, 1});
  // Counting from the first of the month lets an overlong day run on: February 30 of 2023 becomes
  // March 2. Hour 24 likewise lands in the next day, though the returned hour field still says 24.
  const int64_t seconds = (first_of_month + day - 1) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return StampFields{seconds * 1000 + ms, hour};
}

std::optional<int64_t> StampDayReader::local_day(std::string_view stamp) {
  auto fields = read_store_stamp(stamp);
  if (!fields) return std::nullopt;
  return local_day(*fields);
}

int64_t StampDayReader::local_day(const StampFields& fields) {
  // The fraction never moves the day: SQLite adds it back after the zone.
  const int64_t seconds = floor_div(fields.utc_ms, 1000);
  if (seconds >= kFirstDirectSecond && seconds < kEndOfDirectSeconds) {
    return floor_div(seconds + offset_at(seconds), kSecondsPerDay);
  }
  const int64_t utc_day = floor_div(seconds, kSecondsPerDay);
  const CivilDate utc_date = civil_from_days(utc_day);
  const int32_t year_shift = 2000 + utc_date.year % 4 - utc_date.year;
  const int64_t shifted_day =
      days_from_civil(CivilDate{utc_date.year + year_shift, utc_date.month, 1}) + utc_date.day - 1;
  const int64_t shifted = shifted_day * kSecondsPerDay + (seconds - utc_day * kSecondsPerDay);
  const CivilDate local = civil_from_days(floor_div(shifted + offset_of(shifted), kSecondsPerDay));
  // The shift is taken from the local year, not the UTC one, because the offset may have carried
  // the date across New Year.
  return days_from_civil(CivilDate{local.year - year_shift, local.month, 1}) + local.day - 1;
}

int64_t StampDayReader::offset_at(int64_t utc_seconds) {
  const int64_t hour = floor_div(utc_seconds, 3600);
  if (hour != cached_hour_) {
    cached_hour_ = hour;
    // The first and last second of the hour are compared. If they agree, the offset is kept for
    // the whole hour, otherwise the empty value sends each request to offset_of.
    const int64_t at_start = offset_of(hour * 3600);
    // An hour in which the zone changes its offset is asked second by second.
    cached_offset_ = at_start == offset_of(hour * 3600 + 3599) ? std::optional<int64_t>(at_start) : std::nullopt;
  }
  return cached_offset_ ? *cached_offset_ : offset_of(utc_seconds);
}

int64_t StampDayReader::offset_of(int64_t utc_seconds) {
  const std::time_t instant = static_cast<std::time_t>(utc_seconds);
  std::tm local{};
  // If the zone lookup fails, the offset is 0 and the stamp counts by its UTC day.
  if (localtime_r(&instant, &local) == nullptr) return 0;
  const int64_t local_seconds =
      days_from_civil(CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}) * kSecondsPerDay +
      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // The local clock reading is counted as if it were UTC, so the difference is the offset: 12:00
  // local at 10:00 UTC gives 7200.
  return local_seconds - utc_seconds;
}

}  // namespace travik::store
