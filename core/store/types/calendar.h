// Proleptic Gregorian calendar arithmetic on naive (zone-less) date-times,
// and the strict text forms the core reads and writes. All times are UTC
// unless a caller says otherwise. Nothing here reads the clock: that is
// core/clock/wall_clock.h, outside the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace travik {

struct CivilDate {
  int32_t year = 1970;
  int32_t month = 1;  // 1..12
  int32_t day = 1;    // 1..31

  bool operator==(const CivilDate&) const = default;
  auto operator<=>(const CivilDate&) const = default;
};

struct CivilDateTime {
  CivilDate date;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t nanosecond = 0;  // the fraction, when a form carries one

  bool operator==(const CivilDateTime&) const = default;
};

// a / b rounded toward negative infinity.
int64_t floor_div(int64_t a, int64_t b);

// `width` decimal digits of `text` starting at `at` (which the caller has
// checked are there); false if any is not a digit. Inline: every answer
// reads its times with it.
inline bool read_fixed_digits(std::string_view text, size_t at, size_t width, int32_t& value) {
  value = 0;
  for (size_t i = at; i < at + width; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Days since 1970-01-01 for a valid date (negative before it).
int64_t days_from_civil(const CivilDate& date);
CivilDate civil_from_days(int64_t days);

bool is_valid_date(const CivilDate& date);

// Whole seconds since the Unix epoch; the fraction is dropped.
int64_t to_unix_seconds(const CivilDateTime& value);
CivilDateTime from_unix_seconds(int64_t seconds);

// Strict readers for the pieces of a time text. Each consumes exactly its
// form from the front of `text` and advances it; nothing is consumed on
// failure. Fields must have their full width ("2026-08-18", "04:20:00").
std::optional<CivilDate> consume_date(std::string_view& text);
std::optional<CivilDateTime> consume_time_of_day(std::string_view& text, const CivilDate& date);
// "." followed by one or more digits; the value in nanoseconds (digits past
// the ninth are read and ignored).
std::optional<int32_t> consume_fraction(std::string_view& text);

// The whole text as date, `separator`, time of day; with `zulu`, then an
// optional fraction and "Z".
std::optional<CivilDateTime> parse_date_time_form(std::string_view text, char separator, bool zulu);

// "YYYY-MM-DD".
std::optional<CivilDate> parse_date(std::string_view text);
std::string format_date(const CivilDate& date);
// "YYYY-MM-DDTHH:MM:SS".
std::string format_datetime(const CivilDateTime& value);
// "YYYY-MM-DDTHH:MM:SS.mmmZ", the canonical stored form.
std::string format_canonical(const CivilDateTime& value);

// The UTC instants at which the local day `day` of the process's time zone
// begins and the next local day begins (23 or 25 hours apart on a change of
// clocks; a midnight the change skips begins the day at the first minute
// after it).
struct UtcSpan {
  CivilDateTime begin;
  CivilDateTime end;
};
UtcSpan utc_span_of_local_day(const CivilDate& day);

// The local day of the process's time zone on which the instant
// `unix_seconds` falls.
CivilDate local_date_of(int64_t unix_seconds);

}  // namespace travik
