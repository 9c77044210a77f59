// The failure count and lockout of the app lock, on a clock moved by hand.
#include "app/shell/lock/pin_lockout.h"

#include <gtest/gtest.h>

#include "tests/app/shell/fake_pin_keychain.h"

namespace travik::app {
namespace {

TEST(PinLockout, EscalatesWithTheFailureCount) {
  struct Case {
    int failures;
    int lockout;
  };
  // The rows sit on both sides of each step: nothing below 5 failures, 30 seconds from 5, 60 from
  // 7, and 300 from 9 on without further growth.
  const Case cases[] = {{1, 0}, {4, 0}, {5, 30}, {6, 30}, {7, 60}, {8, 60}, {9, 300}, {25, 300}};
  for (const Case& c : cases) {
    test::ManualLockClock clock;
    PinLockout lockout(clock);
    // Restores one failure fewer with no lockout running, so the recorded one reaches the count:
    // for 5 it restores 4, and the fifth locks for 30 seconds.
    lockout.restore(c.failures - 1, 0);
    lockout.record_failure();
    EXPECT_EQ(lockout.failures(), c.failures);
    EXPECT_EQ(lockout.remaining_seconds(), c.lockout) << c.failures;
    EXPECT_EQ(lockout.remaining_ms(), c.lockout * 1000) << c.failures;
  }
}

TEST(PinLockout, CountsDownInWholeSecondsRoundedUp) {
  test::ManualLockClock clock;
  PinLockout lockout(clock);
  lockout.restore(4, 0);
  lockout.record_failure();
  clock.advance(0.8);
  EXPECT_EQ(lockout.remaining_seconds(), 30) << "29.2 s left shows 30";
  EXPECT_EQ(lockout.remaining_ms(), 29'200);
  // Together with the 0.8 above this makes exactly 30 seconds, the moment the lockout ends.
  clock.advance(29.2);
  EXPECT_EQ(lockout.remaining_seconds(), 0);
  EXPECT_EQ(lockout.remaining_ms(), 0);
  // The count stays: the next failure locks again.
  lockout.record_failure();
  EXPECT_EQ(lockout.remaining_seconds(), 30);
}

TEST(PinLockout, ARestoredDurationContinuesAndIsCutTo300Seconds) {
  struct Case {
    const char* name;
    double stored_seconds;
    int remaining;
  };
  const Case cases[] = {
      {"a relaunch keeps the countdown", 42.5, 43},
      {"none left", 0, 0},
      {"a negative duration is none", -10, 0},
      {"an edited duration of a day", 86'400, 300},
  };
  for (const Case& c : cases) {
    test::ManualLockClock clock;
    PinLockout lockout(clock);
    // Five failures with no stored time give no lockout, so the restored count alone does not
    // lock; only a newly recorded failure does.
    lockout.restore(5, c.stored_seconds);
    EXPECT_EQ(lockout.remaining_seconds(), c.remaining) << c.name;
  }
}

TEST(PinLockout, TheRightPinClearsCountAndLockout) {
  test::ManualLockClock clock;
  PinLockout lockout(clock);
  lockout.restore(8, 12);
  lockout.reset();
  EXPECT_EQ(lockout.failures(), 0);
  EXPECT_EQ(lockout.remaining_seconds(), 0);
  // Had the count of 8 survived, this would be the ninth failure and lock for 300 seconds.
  lockout.record_failure();
  EXPECT_EQ(lockout.remaining_seconds(), 0) << "the first failure after a reset locks nothing";
}

}  // namespace
}  // namespace travik::app
