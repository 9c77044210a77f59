// What the learner is told of a clock that is off: nothing up to five
// minutes either way, then the offset in whole minutes, rounded.
#include "app/shell/backend/clock_notice.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(ClockNotice, SaysHowManyMinutesOnceTheClockIsMoreThanFiveOff) {
  const struct {
    qint64 offset_ms;
    const char* notice;
  } cases[] = {
      {0, ""},
      {-90'000, ""},
      {300'000, ""},  // five minutes exactly
      {-300'000, ""},
      {300'001, "This computer's clock is off by about 5 minutes."},
      {-3'600'250, "This computer's clock is off by about 60 minutes."},
      {3'689'999, "This computer's clock is off by about 61 minutes."},  // 61.49 min
      {3'690'000, "This computer's clock is off by about 62 minutes."},  // 61.5 min
      {86'400'000, "This computer's clock is off by about 1440 minutes."},
  };
  for (const auto& c : cases) EXPECT_EQ(clock_notice(c.offset_ms), QString(c.notice)) << c.offset_ms;
}

}  // namespace
}  // namespace travik::app
