/*
 * Turns the schedule each rating would produce into a short button text. The preferences overload
 * reads the settings and hands over to the settings overload, which schedules the card once per
 * rating; outcome_text then reduces each result to minutes and format_interval picks the unit. Day
 * intervals need no clock, while results with interval 0 are measured from `now` to their due
 * time.
 */
#include "core/srs/interval_preview.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/srs/scheduler_settings.h"
#include "core/srs/state_machine.h"
#include "core/srs/time_text.h"

namespace travik::srs {

namespace {

constexpr double kMinutesPerHour = 60.0;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kMinutesPerMonth = 43200.0;
constexpr double kMinutesPerYear = 525600.0;
constexpr size_t kDateTimeLength = 19;  // "YYYY-MM-DDTHH:MM:SS"

// Clamped before the cast, because converting a double outside the int64_t range is undefined. The
// upper limit lies a little below 2^63, since the largest int64_t itself rounds up to 2^63 as a
// double.
std::string whole(double value, std::string_view unit) {
  const double rounded = std::round(value);
  const double lowest = static_cast<double>(std::numeric_limits<int64_t>::min());
  const double highest = 9.2e18;
  return fmt::format("{}{}", static_cast<int64_t>(std::clamp(rounded, lowest, highest)), unit);
}

// Rounding by hand settles ties before fmt sees the value: 1.25 becomes 12.5, then 13, then 1.3.
std::string one_decimal(double value, std::string_view unit) {
  return fmt::format("{:.1f}{}", std::round(value * 10.0) / 10.0, unit);
}

// The first 19 bytes of `now` read as "YYYY-MM-DDTHH:MM:SS", when `now` is
// that long and the cut does not split a character.
std::optional<CivilDateTime> reference_time(std::string_view now) {
  if (now.size() < kDateTimeLength) return std::nullopt;
  // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut would fall inside one.
  // Other text after the seconds is ignored.
  if (now.size() > kDateTimeLength && (static_cast<unsigned char>(now[kDateTimeLength]) & 0xC0) == 0x80) {
    return std::nullopt;
  }
  return parse_due_timestamp(now.substr(0, kDateTimeLength));
}

std::string outcome_text(const ScheduleResult& result, const std::optional<CivilDateTime>& reference) {
  // A nonzero interval counts days: 3 becomes 4320 minutes and reads "3d". Otherwise seconds are
  // cut to whole minutes, at least 1, so 30 seconds reads "1m" and 600 reads "10m".
  if (result.interval != 0) return format_interval(static_cast<double>(result.interval) * kMinutesPerDay);
  if (!result.due_timestamp || !reference) return "?";
  auto due = parse_due_timestamp(*result.due_timestamp);
  if (!due) return "?";
  const int64_t minutes = std::max<int64_t>(1, whole_seconds_between(*reference, *due) / 60);
  return format_interval(static_cast<double>(minutes));
}

}  // namespace

// The unit is chosen before rounding, and a limit belongs to the larger unit: 60 gives "1h", 90
// gives "2h" and 64800 gives "1.5mo".
std::string format_interval(double minutes) {
  if (minutes < kMinutesPerHour) return whole(minutes, "m");
  if (minutes < kMinutesPerDay) return whole(minutes / kMinutesPerHour, "h");
  if (minutes < kMinutesPerMonth) return whole(minutes / kMinutesPerDay, "d");
  if (minutes < kMinutesPerYear) return one_decimal(minutes / kMinutesPerMonth, "mo");
  return one_decimal(minutes / kMinutesPerYear, "y");
}

Result<IntervalPreview> preview_intervals(const Card& card, const UserPreferences& preferences, std::string_view now) {
  auto settings = SchedulerSettings::read(preferences);
  if (!settings) return fail(settings.error());
  return preview_intervals(card, *settings, now);
}

Result<IntervalPreview> preview_intervals(const Card& card, const SchedulerSettings& settings, std::string_view now) {
  // An unreadable `now` is no error at this point; it only leaves "?" for results with interval 0.
  const auto reference = reference_time(now);
  IntervalPreview preview;
  const std::pair<Rating, std::string*> slots[] = {{Rating::Again, &preview.again},
                                                   {Rating::Hard, &preview.hard},
                                                   {Rating::Good, &preview.good},
                                                   {Rating::Easy, &preview.easy}};
  for (const auto& [rating, text] : slots) {
    auto result = schedule_review(card, rating, settings, std::nullopt, now);
    // One failed rating fails the whole preview, so a caller never gets a partly filled one.
    if (!result) return fail(result.error());
    *text = outcome_text(*result, reference);
  }
  return preview;
}

}  // namespace travik::srs
