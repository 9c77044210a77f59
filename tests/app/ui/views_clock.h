// The clock a test's QML engines give their views (TravikClock), over the
// test's AppClock. Make it once the Qt application exists (its day timer
// runs on the event loop) and keep it while any engine it was given to
// lives: a Qt Quick test program makes an engine per file.
#pragma once

#include <QQmlEngine>
#include <utility>

#include "app/clock/app_clock.h"
#include "app/clock/local_day_timer.h"
#include "app/ui/clock/travik_clock.h"

namespace travik::ui::test {

class ViewsClock {
 public:
  explicit ViewsClock(app::AppClock clock) : day_(clock), views_(std::move(clock), day_) {}

  void give(QQmlEngine& engine) { set_travik_clock(engine, views_); }
  TravikClock& views() { return views_; }

 private:
  app::LocalDayTimer day_;
  TravikClock views_;
};

}  // namespace travik::ui::test
