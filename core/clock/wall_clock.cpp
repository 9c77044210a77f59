#include "core/clock/wall_clock.h"

#include <chrono>
#include <ctime>

namespace travik {

CivilDateTime utc_now() {
  auto now = std::chrono::system_clock::now();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  CivilDateTime value = from_unix_seconds(floor_div(millis, 1000));
  value.nanosecond = static_cast<int32_t>((millis - floor_div(millis, 1000) * 1000) * 1'000'000);
  return value;
}

CivilDateTime local_now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return CivilDateTime{CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                       local.tm_sec, 0};
}

int64_t unix_now_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return seconds < 0 ? 0 : seconds;
}

}  // namespace travik
