/*
 * Derives local time and whole epoch seconds from one virtual reading, utc_now, so a clock fixed
 * for a test fixes both of them too.
 */
#include "core/clock/clock.h"

#include <ctime>

namespace travik {

CivilDateTime Clock::local_now() const {
  const auto instant = static_cast<std::time_t>(to_unix_seconds(utc_now()));
  std::tm local{};
  localtime_r(&instant, &local);
  return CivilDateTime{CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                       local.tm_sec, 0};
}

int64_t Clock::unix_now_seconds() const {
  const int64_t seconds = to_unix_seconds(utc_now());
  return seconds < 0 ? 0 : seconds;
}

CivilDateTime from_unix_millis(int64_t millis) {
  // Floored, so the remainder stays within 0 to 999 before 1970 too: -1 gives second -1 and
  // 999'000'000 ns.
  const int64_t seconds = floor_div(millis, 1000);
  CivilDateTime value = from_unix_seconds(seconds);
  value.nanosecond = static_cast<int32_t>((millis - seconds * 1000) * 1'000'000);
  return value;
}

}  // namespace travik
