/*
 * Caps the preferred and minimum window sizes at the available area, width and height
 * independently.
 */
#include "app/shell/tabs/window_sizing.h"

#include <algorithm>

namespace travik::app {
namespace {

// Wanting 1200, an available 1024 gives 1024, and an available 0 leaves 1200.
int fitted(int wanted, int available) { return available > 0 ? std::min(wanted, available) : wanted; }

}  // namespace

QSize first_window_size(QSize available) {
  return {fitted(kPreferredWindowSize.width(), available.width()),
          fitted(kPreferredWindowSize.height(), available.height())};
}

QSize minimum_window_size(QSize available) {
  return {fitted(kMinimumWindowSize.width(), available.width()),
          fitted(kMinimumWindowSize.height(), available.height())};
}

}  // namespace travik::app
