#include "core/srs/time_text.h"

#include <fmt/format.h>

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

void write_digits(char* out, int32_t value, size_t width) {
  for (size_t i = width; i > 0; --i) {
    out[i - 1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

bool fits_fixed_width(const CivilDate& date) {
  return is_writable(date) && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

void write_date(char* out, const CivilDate& date) {
  write_digits(out, date.year, 4);
  out[4] = '-';
  write_digits(out + 5, date.month, 2);
  out[7] = '-';
  write_digits(out + 8, date.day, 2);
}

}  // namespace

std::optional<CivilDateTime> parse_datetime(std::string_view text) {
  CivilDateTime value;
  if (text.size() < kDateLength || !read_date(text, value.date)) return std::nullopt;
  if (text.size() == kDateLength) return value;
  if (text.size() < kDateTimeLength || !read_time_of_day(text, value)) return std::nullopt;
  if (text.size() > kDateTimeLength && !read_zulu_rest(text.substr(kDateTimeLength), value)) return std::nullopt;
  return value;
}

Result<CivilDateTime> read_datetime(std::string_view text) {
  if (auto value = parse_datetime(text)) return *value;
  return fail(TravikError::invalid_input(fmt::format("Cannot parse datetime: '{}'", text)));
}

std::optional<CivilDateTime> parse_due_timestamp(std::string_view text) {
  CivilDateTime value;
  if (text.size() != kDateTimeLength || !read_date(text, value.date) || !read_time_of_day(text, value)) {
    return std::nullopt;
  }
  return value;
}

std::string format_due_date(const CivilDate& date) {
  if (!fits_fixed_width(date)) return format_date(date);
  std::string text(kDateLength, '-');
  write_date(text.data(), date);
  return text;
}

std::string format_due_timestamp(const CivilDateTime& value) {
  const bool time_fits = value.hour >= 0 && value.hour <= 99 && value.minute >= 0 && value.minute <= 99 &&
                         value.second >= 0 && value.second <= 99;
  if (!fits_fixed_width(value.date) || !time_fits) return format_datetime(value);
  std::string text(kDateTimeLength, ':');
  write_date(text.data(), value.date);
  text[10] = 'T';
  write_digits(text.data() + 11, value.hour, 2);
  text[13] = ':';
  write_digits(text.data() + 14, value.minute, 2);
  text[16] = ':';
  write_digits(text.data() + 17, value.second, 2);
  return text;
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
