#include "core/srs/time_text.h"

#include <fmt/format.h>

#include <array>
#include <cstring>

namespace travik::srs {

namespace {

// Every answer reads one or two time texts and writes one or two, so the
// fixed-width forms are read and written here by position rather than
// through the general readers and fmt.

constexpr size_t kDateLength = 10;      // "YYYY-MM-DD"
constexpr size_t kDateTimeLength = 19;  // "YYYY-MM-DDTHH:MM:SS"

// "YYYY-MM-DD" at the front of `text` (which is long enough), a real date.
// The readers fill one value in place: every answer reads its times.
bool read_date(std::string_view text, CivilDate& date) {
  return read_fixed_digits(text, 0, 4, date.year) && text[4] == '-' && read_fixed_digits(text, 5, 2, date.month) &&
         text[7] == '-' && read_fixed_digits(text, 8, 2, date.day) && is_valid_date(date);
}

// "THH:MM:SS" at position 10 of `text` (which is long enough).
bool read_time_of_day(std::string_view text, CivilDateTime& value) {
  return text[10] == 'T' && read_fixed_digits(text, 11, 2, value.hour) && text[13] == ':' &&
         read_fixed_digits(text, 14, 2, value.minute) && text[16] == ':' &&
         read_fixed_digits(text, 17, 2, value.second) && value.hour <= 23 && value.minute <= 59 && value.second <= 59;
}

// ".d..." then "Z", or "Z" alone, after the time of day.
bool read_zulu_rest(std::string_view rest, CivilDateTime& value) {
  if (rest == "Z") return true;
  if (auto fraction = consume_fraction(rest)) value.nanosecond = *fraction;
  return rest == "Z";
}

// One of the three forms, the whole text, into `value` (all of it set).
bool read_any_form(std::string_view text, CivilDateTime& value) {
  value = CivilDateTime{};
  if (text.size() < kDateLength || !read_date(text, value.date)) return false;
  if (text.size() == kDateLength) return true;
  if (text.size() < kDateTimeLength || !read_time_of_day(text, value)) return false;
  return text.size() == kDateTimeLength || read_zulu_rest(text.substr(kDateTimeLength), value);
}

// "00" to "99", so that a field is written two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[size_t(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[size_t(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// `value` in 0..99.
void write_two_digits(char* out, int32_t value) { std::memcpy(out, &kDigitPairs[size_t(2 * value)], 2); }

bool fits_fixed_width(const CivilDate& date) {
  return is_writable(date) && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

// A date that fits_fixed_width, at `out`.
void write_date(char* out, const CivilDate& date) {
  write_two_digits(out, date.year / 100);
  write_two_digits(out + 2, date.year % 100);
  out[4] = '-';
  write_two_digits(out + 5, date.month);
  out[7] = '-';
  write_two_digits(out + 8, date.day);
}

}  // namespace

std::optional<CivilDateTime> parse_datetime(std::string_view text) {
  CivilDateTime value;
  if (!read_any_form(text, value)) return std::nullopt;
  return value;
}

Status read_datetime(std::string_view text, CivilDateTime& value) {
  if (read_any_form(text, value)) return {};
  return fail(TravikError::invalid_input(fmt::format("Cannot parse datetime: '{}'", text)));
}

Result<CivilDateTime> read_datetime(std::string_view text) {
  CivilDateTime value;
  if (auto read = read_datetime(text, value); !read) return fail(read.error());
  return value;
}

std::optional<CivilDateTime> parse_due_timestamp(std::string_view text) {
  CivilDateTime value;
  if (text.size() != kDateTimeLength || !read_date(text, value.date) || !read_time_of_day(text, value)) {
    return std::nullopt;
  }
  return value;
}

std::string format_due_date(const CivilDate& date) {
  std::string text;
  write_due_date(date, text);
  return text;
}

std::string format_due_timestamp(const CivilDateTime& value) {
  std::string text;
  write_due_timestamp(value, text);
  return text;
}

void write_due_date(const CivilDate& date, std::string& text) {
  if (!fits_fixed_width(date)) {
    text = format_date(date);
    return;
  }
  text.resize_and_overwrite(kDateLength, [&](char* out, size_t) {
    write_date(out, date);
    return kDateLength;
  });
}

void write_due_timestamp(const CivilDateTime& value, std::string& text) {
  const bool time_fits = value.hour >= 0 && value.hour <= 99 && value.minute >= 0 && value.minute <= 99 &&
                         value.second >= 0 && value.second <= 99;
  if (!fits_fixed_width(value.date) || !time_fits) {
    text = format_datetime(value);
    return;
  }
  // The length is returned as written: g++ 12's library hands the callback
  // the grown capacity rather than the length asked for.
  text.resize_and_overwrite(kDateTimeLength, [&](char* out, size_t) {
    write_date(out, value.date);
    out[10] = 'T';
    write_two_digits(out + 11, value.hour);
    out[13] = ':';
    write_two_digits(out + 14, value.minute);
    out[16] = ':';
    write_two_digits(out + 17, value.second);
    return kDateTimeLength;
  });
}

int64_t whole_seconds_between(const CivilDateTime& from, const CivilDateTime& to) {
  const int64_t seconds = to_unix_seconds(to) - to_unix_seconds(from);
  const int32_t nanos = to.nanosecond - from.nanosecond;
  if (seconds > 0 && nanos < 0) return seconds - 1;
  if (seconds < 0 && nanos > 0) return seconds + 1;
  return seconds;
}

bool is_writable(const CivilDate& date) {
  return date.year >= kEarliestWritableYear && date.year <= kLatestWritableYear;
}

}  // namespace travik::srs
