// The app lock's failure count and lockout. After a failed PIN check the
// count grows; from the fifth failure on each failure locks the PIN entry:
// 30 s for 5 and 6 failures, 60 s for 7 and 8, 300 s from 9 on. A correct
// PIN clears both.
//
// The end is stored as wall-clock seconds (it must survive a restart), but
// a running countdown follows the monotonic clock, so setting the clock
// forward does not end it; a stored end more than 300 s ahead (the clock
// was set back, or the item was edited) is cut to 300 s.
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>

namespace travik::app {

class LockClock {
 public:
  virtual ~LockClock() = default;
  virtual double wall_seconds() const = 0;       // since 1970-01-01 UTC
  virtual double monotonic_seconds() const = 0;  // since any fixed point
};

class SystemLockClock : public LockClock {
 public:
  double wall_seconds() const override;
  double monotonic_seconds() const override;
};

// Lockout length started by the failure that brings the count to `failures`;
// 0 for none.
int lockout_seconds_after(int failures);

// The stored texts: decimal integers and decimal seconds. Anything else,
// an absent item included, reads as none.
std::optional<int> parse_failed_attempts(const QByteArray& text);
std::optional<double> parse_lockout_until(const QByteArray& text);

class PinLockout {
 public:
  static constexpr int kLongestLockout = 300;

  explicit PinLockout(const LockClock& clock) : clock_(clock) {}

  // Takes the stored state of the last run.
  void restore(int failures, double lockout_until_wall);
  // One more failure; starts a lockout from the fifth.
  void record_failure();
  void reset();

  int failures() const { return failures_; }
  // The end to store: 0 when none is running.
  double lockout_until_wall() const;
  // Whole seconds left, rounded up; 0 when none.
  int remaining_seconds() const;

 private:
  void start_lockout(double seconds);

  const LockClock& clock_;
  int failures_ = 0;
  std::optional<double> end_monotonic_;
  double end_wall_ = 0;
};

}  // namespace travik::app
