/*
 * Runs desktop_composites over a table of platform names, checking both its answer and how often
 * it calls the compositor probe.
 */
#include "app/shell/desktop_compositing.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(DesktopCompositingTest, OnlyWaylandAndACompositedX11ShowWhatLiesBehind) {
  struct Case {
    const char* platform;
    bool x11_compositor;
    bool composites;
  };
  const Case cases[] = {
      {"wayland", false, true},   {"wayland-egl", false, true}, {"xcb", true, true},    {"xcb", false, false},
      {"offscreen", true, false}, {"minimal", true, false},     {"eglfs", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    int asked = 0;
    const bool result = desktop_composites(c.platform, [&] {
      ++asked;
      return c.x11_compositor;
    });
    EXPECT_EQ(result, c.composites);
    // Only xcb may consult the probe, and just once; eglfs has it set to true and still expects
    // false.
    EXPECT_EQ(asked, QString(c.platform) == "xcb" ? 1 : 0);
  }
}

}  // namespace
}  // namespace travik::app
