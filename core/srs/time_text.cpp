#include "core/srs/time_text.h"

#include <fmt/format.h>

namespace travik::srs {

std::optional<CivilDateTime> parse_datetime(std::string_view text) {
  if (auto value = parse_date_time_form(text, 'T', false)) return value;
  if (auto value = parse_date_time_form(text, 'T', true)) return value;
  if (auto date = parse_date(text)) return CivilDateTime{*date, 0, 0, 0, 0};
  return std::nullopt;
}

Result<CivilDateTime> read_datetime(std::string_view text) {
  if (auto value = parse_datetime(text)) return *value;
  return fail(TravikError::invalid_input(fmt::format("Cannot parse datetime: '{}'", text)));
}

std::optional<CivilDateTime> parse_due_timestamp(std::string_view text) {
  return parse_date_time_form(text, 'T', false);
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
