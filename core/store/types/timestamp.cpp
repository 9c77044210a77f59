#include "core/store/types/timestamp.h"

namespace travik {

namespace {

// date + separator + time, with optional fraction and "Z" as the form asks.
std::optional<CivilDateTime> parse_form(std::string_view text, char separator, bool zulu) {
  auto date = consume_date(text);
  if (!date || text.empty() || text.front() != separator) return std::nullopt;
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

std::optional<CivilDateTime> parse_timestamp_datetime(std::string_view text) {
  if (auto value = parse_form(text, 'T', false)) return value;
  if (auto value = parse_form(text, 'T', true)) return value;
  if (auto value = parse_form(text, ' ', false)) return value;
  if (auto date = parse_date(text)) return CivilDateTime{*date, 0, 0, 0, 0};
  return std::nullopt;
}

std::optional<int64_t> parse_timestamp(std::string_view text) {
  auto value = parse_timestamp_datetime(text);
  if (!value) return std::nullopt;
  return to_unix_seconds(*value);
}

}  // namespace travik
