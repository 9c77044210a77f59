#include "core/gamification/boost_expiry.h"

#include <cstdint>

#include "core/store/types/calendar.h"

namespace travik::gamification {

namespace {

constexpr int64_t kBoostSeconds = 3600;

bool consume_one_of(std::string_view& text, std::string_view allowed) {
  if (text.empty() || allowed.find(text.front()) == std::string_view::npos) return false;
  text.remove_prefix(1);
  return true;
}

// Date, one of the `separators`, time of day; nothing consumed on failure.
std::optional<CivilDateTime> consume_date_time(std::string_view& text, std::string_view separators) {
  std::string_view rest = text;
  auto date = consume_date(rest);
  if (!date || !consume_one_of(rest, separators)) return std::nullopt;
  auto value = consume_time_of_day(rest, *date);
  if (!value) return std::nullopt;
  text = rest;
  return value;
}

// "YYYY-MM-DDTHH:MM:SS", optionally followed by "Z"; nothing else.
std::optional<CivilDateTime> parse_plain(std::string_view text, bool zulu) {
  auto value = consume_date_time(text, "T");
  if (!value) return std::nullopt;
  if (zulu && !consume_one_of(text, "Z")) return std::nullopt;
  if (!text.empty()) return std::nullopt;
  return value;
}

int digit_at(std::string_view text, size_t index) {
  char c = text[index];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The whole rest of `text` as "+HH:MM" or "-HH:MM": signed seconds east of UTC.
std::optional<int64_t> parse_offset(std::string_view text) {
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
  const int digits[] = {digit_at(text, 1), digit_at(text, 2), digit_at(text, 4), digit_at(text, 5)};
  for (int digit : digits) {
    if (digit < 0) return std::nullopt;
  }
  const int hours = digits[0] * 10 + digits[1];
  const int minutes = digits[2] * 10 + digits[3];
  if (hours > 23 || minutes > 59) return std::nullopt;
  const int64_t seconds = hours * 3600 + minutes * 60;
  return text[0] == '-' ? -seconds : seconds;
}

// RFC 3339: date, "T" (or "t" or a blank), time, an optional fraction, then
// "Z"/"z" or a numeric offset. Returned as Unix seconds in UTC.
std::optional<int64_t> parse_rfc3339(std::string_view text) {
  auto value = consume_date_time(text, "Tt ");
  if (!value) return std::nullopt;
  consume_fraction(text);
  const int64_t local_seconds = to_unix_seconds(*value);
  if (consume_one_of(text, "Zz")) {
    if (!text.empty()) return std::nullopt;
    return local_seconds;
  }
  auto offset = parse_offset(text);
  if (!offset) return std::nullopt;
  return local_seconds - *offset;
}

}  // namespace

std::optional<std::string> double_gems_expiry(std::string_view now) {
  if (auto local = parse_plain(now, false)) {
    return format_datetime(from_unix_seconds(to_unix_seconds(*local) + kBoostSeconds));
  }
  std::optional<int64_t> utc_seconds;
  if (auto utc = parse_plain(now, true)) {
    utc_seconds = to_unix_seconds(*utc);
  } else {
    utc_seconds = parse_rfc3339(now);
  }
  if (!utc_seconds) return std::nullopt;
  return format_datetime(from_unix_seconds(*utc_seconds + kBoostSeconds)) + "Z";
}

}  // namespace travik::gamification
