/*
 * Reads a stored time text by trying the accepted forms in turn and keeping the first that parses.
 * The seconds form converts that same result, so both functions accept exactly the same texts.
 */
#include "core/store/types/timestamp.h"

namespace travik {

std::optional<CivilDateTime> parse_timestamp_datetime(std::string_view text) {
  if (auto value = parse_date_time_form(text, 'T', false)) return value;
  if (auto value = parse_date_time_form(text, 'T', true)) return value;
  if (auto value = parse_date_time_form(text, ' ', false)) return value;
  if (auto date = parse_date(text)) return CivilDateTime{*date, 0, 0, 0, 0};
  return std::nullopt;
}

std::optional<int64_t> parse_timestamp(std::string_view text) {
  auto value = parse_timestamp_datetime(text);
  if (!value) return std::nullopt;
  return to_unix_seconds(*value);
}

}  // namespace travik
