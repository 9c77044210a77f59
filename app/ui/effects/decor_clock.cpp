/*
 * Drives a QML counter from a single-shot timer that is armed again after each tick. Starting arms
 * it, a timeout publishes the stopwatch's count and arms the next one, and stopping cancels it and
 * publishes the final count.
 */
#include "app/ui/effects/decor_clock.h"

#include <chrono>
#include <cmath>

namespace travik::ui {
namespace {

double monotonic_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DecorClock::DecorClock(QObject* parent) : DecorClock(monotonic_seconds, parent) {}

DecorClock::DecorClock(Clock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &DecorClock::tick);
}

void DecorClock::set_running(bool on) {
  if (on == running()) return;
  const double now = clock_();
  if (on) {
    stopwatch_.start(now);
    arm();
  } else {
    timer_.stop();
    stopwatch_.stop(now);
    // Published before runningChanged, so handlers of that signal read the final count.
    set_elapsed(stopwatch_.elapsed(now));
  }
  emit runningChanged();
}

void DecorClock::tick() {
  if (!running()) return;
  set_elapsed(stopwatch_.elapsed(clock_()));
  // A handler of the change may have stopped the clock.
  if (running()) arm();
}

void DecorClock::arm() {
  const double now = clock_();
  const double wait = stopwatch_.next_tick(now) - now;
  // Rounded up to whole milliseconds so the timer does not aim short of the boundary. At now =
  // 10.0 the next boundary is 121 / 12 = 10.0833, which gives 84 ms.
  timer_.start(std::max(1, static_cast<int>(std::ceil(wait * 1000))));
}

void DecorClock::set_elapsed(double seconds) {
  if (seconds == elapsed_) return;
  elapsed_ = seconds;
  emit elapsedChanged();
}

}  // namespace travik::ui
