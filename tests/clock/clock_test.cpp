// What every Clock derives from its UTC time: the local time of the process's
// zone and whole seconds since the epoch, read from a clock set by hand.
#include "core/clock/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/fixed_clock.h"
#include "tests/support/time_zone.h"

namespace travik {
namespace {

TEST(Clock, LocalNowIsTheSameInstantInTheProcessZoneToTheSecond) {
  const testing::FixedClock clock(CivilDateTime{{2024, 2, 28}, 22, 40, 15, 999'000'000});
  struct Case {
    const char* zone;
    CivilDateTime local;
  };
  // POSIX zones count west of Greenwich as positive; 2024 is a leap year.
  const Case cases[] = {
      {"UTC0", {{2024, 2, 28}, 22, 40, 15, 0}},
      {"LOC-05:30", {{2024, 2, 29}, 4, 10, 15, 0}},
      {"LOC-14", {{2024, 2, 29}, 12, 40, 15, 0}},
      {"LOC+12", {{2024, 2, 28}, 10, 40, 15, 0}},
  };
  for (const auto& c : cases) {
    testing::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(format_datetime(clock.local_now()), format_datetime(c.local)) << c.zone;
    EXPECT_EQ(clock.local_now().nanosecond, 0) << c.zone;
  }
}

TEST(Clock, UnixSecondsDropTheFractionAndStopAtTheEpoch) {
  struct Case {
    CivilDateTime utc;
    int64_t seconds;
  };
  // 2000-01-01 is 30 years with 7 leap days after the epoch: 10957 days.
  const Case cases[] = {
      {{{1970, 1, 1}, 0, 0, 0, 0}, 0},
      {{{2000, 1, 1}, 0, 0, 1, 999'000'000}, 10957 * 86400 + 1},
      {{{1969, 12, 31}, 23, 59, 59, 0}, 0},
      {{{1901, 6, 1}, 12, 0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    const testing::FixedClock clock(c.utc);
    EXPECT_EQ(clock.unix_now_seconds(), c.seconds) << format_canonical(c.utc);
  }
}

TEST(Clock, AFixedClockKeepsTheMillisecondAndFollowsItsSetting) {
  testing::FixedClock clock(CivilDateTime{{1969, 12, 31}, 23, 59, 59, 999'000'000});
  EXPECT_EQ(format_canonical(clock.utc_now()), "1969-12-31T23:59:59.999Z");
  clock.set(CivilDateTime{{2031, 5, 17}, 20, 0, 0, 456'000'000});
  EXPECT_EQ(format_canonical(clock.utc_now()), "2031-05-17T20:00:00.456Z");
}

TEST(Clock, MillisecondsAfterTheEpochAreReadAsUtc) {
  EXPECT_EQ(format_canonical(from_unix_millis(0)), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(format_canonical(from_unix_millis(-1)), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(format_canonical(from_unix_millis(86'400'001)), "1970-01-02T00:00:00.001Z");
}

}  // namespace
}  // namespace travik
