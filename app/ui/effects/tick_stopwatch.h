// A stopwatch for decorative loops that counts only while running and ticks
// on boundaries of 1 / ticks_per_second shared by every stopwatch of the
// process, so the loops on screen change on the same frames. Times are
// seconds of one monotonic clock. Qt-free.
#pragma once

#include <optional>

namespace travik::ui {

class TickStopwatch {
 public:
  explicit TickStopwatch(int ticks_per_second) : ticks_per_second_(ticks_per_second) {}

  bool running() const { return started_at_.has_value(); }
  // Both leave the count where it is; a second start or stop does nothing.
  void start(double now);
  void stop(double now);
  // Seconds counted so far.
  double elapsed(double now) const;
  // The first shared boundary strictly after `now`.
  double next_tick(double now) const;

 private:
  int ticks_per_second_;
  double counted_ = 0;
  std::optional<double> started_at_;
};

}  // namespace travik::ui
