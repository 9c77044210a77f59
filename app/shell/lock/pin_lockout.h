// The app lock's failure count and lockout. After a failed PIN check the
// count grows; from the fifth failure on each failure locks the PIN entry:
// 30 s for 5 and 6 failures, 60 s for 7 and 8, 300 s from 9 on. A correct
// PIN clears both.
//
// A lockout is served only while the application runs, on the monotonic
// clock: what is left is stored as a duration and restored as one, so
// setting the wall clock forward, or restarting, does not end it. A stored
// duration above 300 s (an edited database) is cut to 300 s.
#pragma once

#include <cstdint>

namespace travik::app {

class LockClock {
 public:
  virtual ~LockClock() = default;
  virtual double monotonic_seconds() const = 0;  // since any fixed point
};

class SystemLockClock : public LockClock {
 public:
  double monotonic_seconds() const override;
};

// Lockout length started by the failure that brings the count to `failures`;
// 0 for none.
int lockout_seconds_after(int failures);

class PinLockout {
 public:
  static constexpr int kLongestLockout = 300;

  explicit PinLockout(const LockClock& clock) : clock_(clock) {}

  // Takes the stored state of the last run: the count and the lockout left.
  void restore(int failures, double remaining_seconds);
  // One more failure; starts a lockout from the fifth.
  void record_failure();
  void reset();

  int failures() const { return failures_; }
  // Whole seconds left, rounded up; 0 when none.
  int remaining_seconds() const;
  // What is left, to store: milliseconds rounded up, 0 when none.
  int64_t remaining_ms() const;

 private:
  void start_lockout(double seconds);
  double left() const;

  const LockClock& clock_;
  int failures_ = 0;
  double end_monotonic_ = 0;
  bool running_ = false;
};

}  // namespace travik::app
