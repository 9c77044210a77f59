#include "app/shell/tabs/window_sizing.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(WindowSizingTest, TheFirstSizeFitsTheAvailableArea) {
  struct Case {
    QSize available;
    QSize first;
    QSize minimum;
  } cases[] = {
      {{1920, 1052}, {1200, 800}, {800, 600}},  // a large screen: the preferred size
      {{800, 600}, {800, 600}, {800, 600}},     // exactly the minimum
      {{1366, 740}, {1200, 740}, {800, 600}},   // a laptop with a panel: only the height is cut
      {{1024, 1280}, {1024, 800}, {800, 600}},  // a portrait screen: only the width is cut
      {{640, 480}, {640, 480}, {640, 480}},     // smaller than the minimum: the window still fits
      {{0, 0}, {1200, 800}, {800, 600}},        // nothing known about the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_window_size(c.available), c.first) << c.available.width() << "x" << c.available.height();
    EXPECT_EQ(minimum_window_size(c.available), c.minimum) << c.available.width() << "x" << c.available.height();
  }
}

}  // namespace
}  // namespace travik::app
