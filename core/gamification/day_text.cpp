/*
 * Turns a day text into a calendar date in two steps, first the exact shape and then the calendar
 * check, and counts days between dates.
 */
#include "core/gamification/day_text.h"

#include <optional>

namespace travik::gamification {

namespace {

constexpr std::string_view kPrematureEnd = "premature end of input";
constexpr std::string_view kInvalidCharacters = "input contains invalid characters";
constexpr std::string_view kOutOfRange = "input is out of range";
constexpr std::string_view kTrailingInput = "trailing input";

// "DDDD-DD-DD": 'D' a decimal digit, '-' itself.
constexpr std::string_view kShape = "DDDD-DD-DD";

// The fault in the shape of `text`, if any.
std::optional<std::string_view> shape_fault(std::string_view text) {
  // The leftmost fault wins: "2024-1" ends too early, while "2024-1-05" fails at index 6, where a
  // digit is due.
  for (size_t i = 0; i < kShape.size(); ++i) {
    if (i >= text.size()) return kPrematureEnd;
    const char c = text[i];
    const bool fits = kShape[i] == 'D' ? (c >= '0' && c <= '9') : c == kShape[i];
    if (!fits) return kInvalidCharacters;
  }
  if (text.size() > kShape.size()) return kTrailingInput;
  return std::nullopt;
}

}  // namespace

std::expected<CivilDate, std::string> read_day(std::string_view text) {
  if (auto fault = shape_fault(text)) return std::unexpected(std::string(*fault));
  // The shape fits by now, so a refusal here concerns the value, such as month 13.
  auto date = parse_date(text);
  if (!date) return std::unexpected(std::string(kOutOfRange));
  return *date;
}

// Subtracting day numbers handles month ends and leap years: 2024-02-28 to 2024-03-01 gives 2.
int64_t days_between(const CivilDate& from, const CivilDate& to) { return days_from_civil(to) - days_from_civil(from); }

}  // namespace travik::gamification
