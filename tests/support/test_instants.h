// The fixed times that tests of several files give the code as "now" or
// "today", so a result that depends on the time is the same on every run.
// A time only one file uses stays in that file, under a name that says
// what it is.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace travik::testing {

// 2026-05-28T20:26:40Z in Unix seconds: "now" of the AI tests (tutor
// profiles, explanations, usage counts, the knowledge index).
inline constexpr std::int64_t kAiTestNow = 1'780'000'000;

// The stamp a write is given, years from the wall clock, so a stored stamp
// tells the given time from one the code read itself.
inline constexpr std::string_view kFarFutureStamp = "2031-02-03T04:05:06.789Z";

// The learner's local "today" of the review queue and statistics tests.
inline constexpr std::string_view kReviewTestDay = "2026-03-10";

// The day of the deck overview tests (search, forecast, sky), and its noon
// UTC, 2026-08-18T12:00:00Z, in Unix seconds.
inline constexpr std::string_view kOverviewTestDay = "2026-08-18";
inline constexpr std::int64_t kOverviewTestNoon = 1'787'054'400;

// Today's date in UTC by the wall clock, "YYYY-MM-DD": what operations that
// read the real clock stamp as the day.
inline std::string utc_date_today() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[11];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

}  // namespace travik::testing
