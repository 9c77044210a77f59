// The application's one wall clock. A reading is one instant, asked for as
// the local time (days, hours the learner sees) or as UTC (stamps sent to
// the core, a server or a file), so no class keeps a clock of its own or
// chooses between two. A small value: copies read the same source.
//
// The application makes one (`system()`, in the program's start) and hands
// it down: `AppServices::clock()` to the screens, the facade's `Clock` over
// it (app/shell/facade_clock.h), QML's `TravikClock` (app/ui/clock). There is
// no default, so nothing can start a clock of its own unnoticed; a test
// builds one from a fixed or moving time. Header-only over Qt Core, so
// that every layer of the application (the design system, the desktop's
// hooks, the mascot, the shell) and the widgets program take the same type.
#pragma once

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <utility>

namespace travik::app {

class AppClock {
 public:
  // Gives the current instant; the time zone it is written in does not
  // matter, every reading converts it. Called from any thread (the facade
  // reads it on workers), so a moving source guards what it reads.
  using Source = std::function<QDateTime()>;

  // Reads `now` at each call (a test's moving time); never null.
  explicit AppClock(Source now) : now_(std::move(now)) {}
  // The system clock: the one place the application reads it.
  static AppClock system() {
    return AppClock([] { return QDateTime::currentDateTimeUtc(); });
  }
  // Always `at`.
  static AppClock fixed(const QDateTime& at) {
    return AppClock([at] { return at; });
  }

  QDateTime now_utc() const { return now_().toUTC(); }
  // In the process's time zone (TZ), read at each call.
  QDateTime now_local() const { return now_().toLocalTime(); }
  QDate today_local() const { return now_local().date(); }
  // Whole seconds since 1970-01-01T00:00Z.
  std::int64_t unix_seconds() const { return now_().toSecsSinceEpoch(); }

 private:
  Source now_;
};

}  // namespace travik::app
