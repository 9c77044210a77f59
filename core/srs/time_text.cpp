#include "core/srs/time_text.h"

#include <fmt/format.h>

namespace travik::srs {

namespace {

// Date, "T", time; then, for the zulu form, an optional fraction and "Z".
std::optional<CivilDateTime> parse_date_time(std::string_view text, bool zulu) {
  auto date = consume_date(text);
  if (!date || text.empty() || text.front() != 'T') return std::nullopt;
  text.remove_prefix(1);
  auto value = consume_time_of_day(text, *date);
  if (!value) return std::nullopt;
  if (zulu) {
    if (auto fraction = consume_fraction(text)) value->nanosecond = *fraction;
    if (text.empty() || text.front() != 'Z') return std::nullopt;
    text.remove_prefix(1);
  }
  if (!text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CivilDateTime> parse_datetime(std::string_view text) {
  if (auto value = parse_date_time(text, false)) return value;
  if (auto value = parse_date_time(text, true)) return value;
  if (auto date = parse_date(text)) return CivilDateTime{*date, 0, 0, 0, 0};
  return std::nullopt;
}

Result<CivilDateTime> read_datetime(std::string_view text) {
  if (auto value = parse_datetime(text)) return *value;
  return fail(TravikError::invalid_input(fmt::format("Cannot parse datetime: '{}'", text)));
}

std::optional<CivilDateTime> parse_due_timestamp(std::string_view text) { return parse_date_time(text, false); }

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
