/*
 * Converts between calendar dates, day numbers and Unix seconds, reads and writes fixed-width date
 * texts, and finds the UTC bounds of a local day. The day number counted from 1970-01-01 is the
 * hub: seconds split into whole days and a remainder, and days become dates by arithmetic alone.
 * The consume functions move the caller's text forward only on success, so parsers chain them and
 * then check what is left. Only the local-day functions at the end depend on the time zone.
 */
#include "core/store/types/calendar.h"

#include <fmt/format.h>

#include <ctime>

namespace travik {

namespace {

bool is_leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table.
int32_t days_in_month(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Reads exactly `width` decimal digits.
std::optional<int32_t> consume_digits(std::string_view& text, size_t width) {
  if (text.size() < width) return std::nullopt;
  int32_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  text.remove_prefix(width);
  return value;
}

bool consume_char(std::string_view& text, char expected) {
  if (text.empty() || text.front() != expected) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

// C++ division truncates toward zero, so one is taken off when the signs differ and a remainder
// exists: floor_div(-1, 86400) is -1, not 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Howard Hinnant's days-from-civil algorithm.
int64_t days_from_civil(const CivilDate& date) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  int64_t era = floor_div(y, 400);
  int64_t yoe = y - era * 400;
  int64_t mp = (date.month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
  // 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

CivilDate civil_from_days(int64_t days) {
  days += 719468;
  int64_t era = floor_div(days, 146097);
  int64_t doe = days - era * 146097;
  // Removes the leap days before dividing by 365. The last term keeps the era's final day, 146096,
  // in year 399; without it the result would be 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{static_cast<int32_t>(y + (m <= 2 ? 1 : 0)), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

bool is_valid_date(const CivilDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

int64_t to_unix_seconds(const CivilDateTime& value) {
  return days_from_civil(value.date) * 86400 + value.hour * 3600 + value.minute * 60 + value.second;
}

CivilDateTime from_unix_seconds(int64_t seconds) {
  int64_t days = floor_div(seconds, 86400);
  // Flooring keeps the remainder within 0 to 86399 before 1970 too: -1 becomes day -1 and
  // 23:59:59.
  int64_t rest = seconds - days * 86400;
  CivilDateTime value;
  value.date = civil_from_days(days);
  value.hour = static_cast<int32_t>(rest / 3600);
  value.minute = static_cast<int32_t>(rest % 3600 / 60);
  value.second = static_cast<int32_t>(rest % 60);
  return value;
}

std::optional<CivilDate> consume_date(std::string_view& text) {
  // Parsing advances a copy, so a failure halfway leaves the caller's text untouched.
  std::string_view rest = text;
  auto year = consume_digits(rest, 4);
  if (!year || !consume_char(rest, '-')) return std::nullopt;
  auto month = consume_digits(rest, 2);
  if (!month || !consume_char(rest, '-')) return std::nullopt;
  auto day = consume_digits(rest, 2);
  if (!day) return std::nullopt;
  CivilDate date{*year, *month, *day};
  if (!is_valid_date(date)) return std::nullopt;
  text = rest;
  return date;
}

std::optional<CivilDateTime> consume_time_of_day(std::string_view& text, const CivilDate& date) {
  std::string_view rest = text;
  auto hour = consume_digits(rest, 2);
  if (!hour || !consume_char(rest, ':')) return std::nullopt;
  auto minute = consume_digits(rest, 2);
  if (!minute || !consume_char(rest, ':')) return std::nullopt;
  auto second = consume_digits(rest, 2);
  if (!second || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  text = rest;
  return CivilDateTime{date, *hour, *minute, *second, 0};
}

std::optional<int32_t> consume_fraction(std::string_view& text) {
  if (text.size() < 2 || text[0] != '.' || text[1] < '0' || text[1] > '9') return std::nullopt;
  size_t i = 1;
  // The first digit counts 100,000,000 ns, so ".5" gives 500,000,000. After nine digits the scale
  // is zero: further digits are consumed but add nothing.
  int32_t nanos = 0;
  int32_t scale = 100'000'000;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    nanos += (text[i] - '0') * scale;
    scale /= 10;
    ++i;
  }
  text.remove_prefix(i);
  return nanos;
}

std::optional<CivilDateTime> parse_date_time_form(std::string_view text, char separator, bool zulu) {
  auto date = consume_date(text);
  if (!date || text.empty() || text.front() != separator) return std::nullopt;
  text.remove_prefix(1);
  auto value = consume_time_of_day(text, *date);
  if (!value) return std::nullopt;
  // The fraction is optional and allowed only in this form; otherwise it remains as trailing text
  // and fails the parse.
  if (zulu) {
    if (auto fraction = consume_fraction(text)) value->nanosecond = *fraction;
    if (text.empty() || text.front() != 'Z') return std::nullopt;
    text.remove_prefix(1);
  }
  if (!text.empty()) return std::nullopt;
  return value;
}

std::optional<CivilDate> parse_date(std::string_view text) {
  auto date = consume_date(text);
  if (!date || !text.empty()) return std::nullopt;
  return date;
}

std::string format_date(const CivilDate& date) {
  return fmt::format("{:04}-{:02}-{:02}", date.year, date.month, date.day);
}

std::string format_datetime(const CivilDateTime& value) {
  return fmt::format("{}T{:02}:{:02}:{:02}", format_date(value.date), value.hour, value.minute, value.second);
}

// Milliseconds are truncated, not rounded, so 999,999,999 ns prints .999 and never carries into
// the next second. The "Z" is appended without conversion, so the value must already be UTC.
std::string format_canonical(const CivilDateTime& value) {
  return fmt::format("{}.{:03}Z", format_datetime(value), value.nanosecond / 1'000'000);
}

namespace {

std::time_t local_midnight(const CivilDate& day) {
  std::tm local{};
  local.tm_year = day.year - 1900;
  local.tm_mon = day.month - 1;
  local.tm_mday = day.day;
  local.tm_isdst = -1;  // the zone decides whether summer time holds then
  return std::mktime(&local);
}

}  // namespace

UtcSpan utc_span_of_local_day(const CivilDate& day) {
  // The end is the next date's own midnight, not 86400 seconds later, because a day on which the
  // clocks change can last 23 or 25 hours.
  const CivilDate next = civil_from_days(days_from_civil(day) + 1);
  return UtcSpan{from_unix_seconds(local_midnight(day)), from_unix_seconds(local_midnight(next))};
}

CivilDate local_date_of(int64_t unix_seconds) {
  const auto instant = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  localtime_r(&instant, &local);
  return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace travik
