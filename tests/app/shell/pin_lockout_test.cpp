// The failure count and lockout of the app lock, on a clock moved by hand.
#include "app/shell/pin_lockout.h"

#include <gtest/gtest.h>

#include "tests/app/shell/fake_pin_keychain.h"

namespace travik::app {
namespace {

TEST(PinLockout, EscalatesWithTheFailureCount) {
  struct Case {
    int failures;
    int lockout;
  };
  const Case cases[] = {{1, 0}, {4, 0}, {5, 30}, {6, 30}, {7, 60}, {8, 60}, {9, 300}, {25, 300}};
  for (const Case& c : cases) {
    test::ManualLockClock clock;
    PinLockout lockout(clock);
    // Restoring one failure fewer, with no stored end, leaves the single recorded failure to reach
    // the case's count: 4 restored plus 1 makes 5, the first count that locks, for 30 s.
    lockout.restore(c.failures - 1, 0);
    lockout.record_failure();
    EXPECT_EQ(lockout.failures(), c.failures);
    EXPECT_EQ(lockout.remaining_seconds(), c.lockout) << c.failures;
    EXPECT_DOUBLE_EQ(lockout.lockout_until_wall(), c.lockout ? clock.wall + c.lockout : 0) << c.failures;
  }
}

TEST(PinLockout, CountsDownInWholeSecondsRoundedUp) {
  test::ManualLockClock clock;
  PinLockout lockout(clock);
  lockout.restore(4, 0);
  lockout.record_failure();
  clock.advance(0.8);
  EXPECT_EQ(lockout.remaining_seconds(), 30) << "29.2 s left shows 30";
  // 0.8 s and 29.2 s add up to the full 30 s; at that point the wall-clock end reads 0 again, as
  // if no lockout had been set.
  clock.advance(29.2);
  EXPECT_EQ(lockout.remaining_seconds(), 0);
  EXPECT_DOUBLE_EQ(lockout.lockout_until_wall(), 0);
  // The count stays: the next failure locks again.
  lockout.record_failure();
  EXPECT_EQ(lockout.remaining_seconds(), 30);
}

TEST(PinLockout, ARestoredEndContinuesAndIsCutTo300Seconds) {
  struct Case {
    const char* name;
    double stored_end_from_now;
    int remaining;
  };
  const Case cases[] = {
      {"a relaunch keeps the countdown", 42.5, 43},
      {"an end in the past is none", -10, 0},
      {"no end", -1'700'000'000, 0},
      {"the clock was set back a day", 86'400, 300},
  };
  for (const Case& c : cases) {
    test::ManualLockClock clock;
    PinLockout lockout(clock);
    // The stored end alone decides here: five failures with an end already past give 0 s, so
    // restoring a count does not start a lockout.
    lockout.restore(5, clock.wall + c.stored_end_from_now);
    EXPECT_EQ(lockout.remaining_seconds(), c.remaining) << c.name;
  }
}

TEST(PinLockout, SettingTheWallClockForwardDoesNotEndARunningLockout) {
  test::ManualLockClock clock;
  PinLockout lockout(clock);
  // The ninth failure locks for 300 s. The wall clock then jumps an hour, past that end, while the
  // monotonic clock moves 10 s, and 300 - 10 leaves 290.
  lockout.restore(8, 0);
  lockout.record_failure();
  clock.wall += 3600;
  clock.monotonic += 10;
  EXPECT_EQ(lockout.remaining_seconds(), 290);
}

TEST(PinLockout, StoredTextsReadAsNumbersOrNone) {
  EXPECT_EQ(parse_failed_attempts("7"), 7);
  EXPECT_EQ(parse_failed_attempts("loud"), std::nullopt);
  EXPECT_EQ(parse_failed_attempts("-3"), std::nullopt);
  // About a million digits overflow an integer, and the result is no number, not a wrapped or
  // clamped count.
  EXPECT_EQ(parse_failed_attempts(QByteArray(1 << 20, '9')), std::nullopt);
  EXPECT_EQ(parse_lockout_until("1700000030.500"), 1700000030.5);
  // Floating-point parsers commonly accept "nan" and "inf", but neither can serve as an end to
  // count down to.
  EXPECT_EQ(parse_lockout_until("nan"), std::nullopt);
  EXPECT_EQ(parse_lockout_until("inf"), std::nullopt);
  EXPECT_EQ(parse_lockout_until(""), std::nullopt);
}

}  // namespace
}  // namespace travik::app
