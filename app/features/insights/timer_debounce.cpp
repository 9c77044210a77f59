/*
 * Delays a callback with a single-shot timer, holding at most one at a time.
 */
#include "timer_debounce.h"

#include <utility>

namespace travik::features {

TimerDebounce::TimerDebounce() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // The member is emptied before the call, so a callback may itself call restart without losing
    // the new one.
    if (auto callback = std::exchange(callback_, nullptr)) callback();
  });
}

void TimerDebounce::restart(std::chrono::milliseconds pause, std::function<void()> callback) {
  callback_ = std::move(callback);
  timer_.start(pause);
}

void TimerDebounce::cancel() {
  timer_.stop();
  callback_ = nullptr;
}

}  // namespace travik::features
