// The clock of the window's decorative loops (the mascots' idle life and
// emblems, the rainbow line's drift) for QML (DecorClock): while `running`,
// `elapsed` (seconds counted while running) moves on 12 times a second
// rather than on every frame, on ticks shared by every clock of the
// process, so the loops on screen repaint together: 12 frames a second in
// all, however many run. Stopped, it keeps its count and runs no timer; the
// timer belongs to this object and dies with its item.
#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "app/ui/effects/tick_stopwatch.h"

namespace travik::ui {

class DecorClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool running READ running WRITE set_running NOTIFY runningChanged)
  Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)
  Q_PROPERTY(int ticksPerSecond READ ticks_per_second CONSTANT)

 public:
  static constexpr int kTicksPerSecond = 12;
  // Monotonic seconds.
  using Clock = std::function<double()>;
  explicit DecorClock(QObject* parent = nullptr);
  // Tests drive the clock themselves.
  DecorClock(Clock clock, QObject* parent);

  bool running() const { return stopwatch_.running(); }
  void set_running(bool on);
  // The count as of the last tick, start or stop.
  double elapsed() const { return elapsed_; }
  int ticks_per_second() const { return kTicksPerSecond; }
  // Milliseconds until the pending tick; -1 when none is pending (tests).
  Q_INVOKABLE int pendingTickMs() const { return timer_.isActive() ? timer_.remainingTime() : -1; }

 signals:
  void runningChanged();
  void elapsedChanged();

 private:
  void tick();
  void arm();
  void set_elapsed(double seconds);

  Clock clock_;
  TickStopwatch stopwatch_{kTicksPerSecond};
  double elapsed_ = 0;
  QTimer timer_;
};

}  // namespace travik::ui
