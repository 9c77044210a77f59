#include "app/ui/effects/tick_stopwatch.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(TickStopwatch, StopwatchCountsOnlyWhileRunning) {
  TickStopwatch watch(12);
  EXPECT_FALSE(watch.running());
  EXPECT_DOUBLE_EQ(watch.elapsed(5), 0);
  watch.start(10);
  watch.start(10.4);  // already running: the first start holds
  EXPECT_TRUE(watch.running());
  EXPECT_DOUBLE_EQ(watch.elapsed(10.5), 0.5);
  watch.stop(11);
  watch.stop(12);  // already stopped
  EXPECT_FALSE(watch.running());
  EXPECT_DOUBLE_EQ(watch.elapsed(50), 1);
  watch.start(20);
  EXPECT_DOUBLE_EQ(watch.elapsed(20.25), 1.25);
}

// Ticks fall on twelfths of a second of the shared clock, whenever a watch
// was started, so two loops repaint on the same frame.
TEST(TickStopwatch, TicksFallOnSharedBoundaries) {
  TickStopwatch early(12), late(12);
  early.start(100.01);
  late.start(100.07);
  struct Case {
    double now, next;
  };
  const Case cases[] = {{100.07, 100 + 1.0 / 12}, {100.0, 100 + 1.0 / 12}, {100.5, 100 + 7.0 / 12}, {-0.01, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(early.next_tick(c.now), c.next, 1e-9) << c.now;
    EXPECT_DOUBLE_EQ(early.next_tick(c.now), late.next_tick(c.now)) << c.now;
    EXPECT_GT(early.next_tick(c.now), c.now) << c.now;
  }
}

}  // namespace
}  // namespace travik::ui
