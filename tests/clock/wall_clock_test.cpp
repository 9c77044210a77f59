// The wall clock: UTC to the millisecond from the system clock, and the
// local time of whatever zone the process runs in.
#include "core/clock/wall_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "tests/support/time_zone.h"

namespace travik {
namespace {

int64_t system_millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(WallClock, UtcNowIsTheSystemClockToTheMillisecond) {
  const SystemClock clock;
  const int64_t before = system_millis();
  const CivilDateTime now = clock.utc_now();
  const int64_t after = system_millis();

  EXPECT_EQ(now.nanosecond % 1'000'000, 0) << now.nanosecond;
  const int64_t millis = to_unix_seconds(now) * 1000 + now.nanosecond / 1'000'000;
  EXPECT_GE(millis, before);
  EXPECT_LE(millis, after);
}

TEST(WallClock, LocalNowIsUtcShiftedByTheProcessTimeZone) {
  struct Case {
    const char* zone;
    int64_t offset_seconds;  // local minus UTC
  };
  // POSIX zones count west of Greenwich as positive.
  const Case cases[] = {
      {"UTC0", 0},
      {"LOC-05:30", 5 * 3600 + 30 * 60},
      {"LOC+09:45", -(9 * 3600 + 45 * 60)},
      {"LOC-14", 14 * 3600},
      {"LOC+12", -12 * 3600},
  };
  const SystemClock clock;
  for (const auto& c : cases) {
    testing::ScopedTimeZone zone(c.zone);
    const int64_t before = to_unix_seconds(clock.utc_now());
    const CivilDateTime local = clock.local_now();
    const int64_t after = to_unix_seconds(clock.utc_now());

    EXPECT_EQ(local.nanosecond, 0) << c.zone;
    const int64_t as_utc = to_unix_seconds(local) - c.offset_seconds;
    EXPECT_GE(as_utc, before) << c.zone << " " << format_datetime(local);
    EXPECT_LE(as_utc, after) << c.zone << " " << format_datetime(local);
  }
}

}  // namespace
}  // namespace travik
