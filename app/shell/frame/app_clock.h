// The application's one wall clock. A reading is one instant, asked for as
// the local time (days, hours the learner sees) or as UTC (stamps sent to
// the core, a server or a file), so no class keeps a clock of its own or
// chooses between two. A small value: copy it into whatever reads the time.
// The default reads the system clock; a test builds one from a fixed or
// moving time. Header-only over Qt Core, so that the layers below the shell
// (the design system, the desktop's hooks, the review rules) and the
// widgets program take the same type.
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
  // matter, every reading converts it.
  using Source = std::function<QDateTime()>;

  // The system clock.
  AppClock() = default;
  // Reads `now` at each call (a test's moving time); a null one is the
  // system clock.
  explicit AppClock(Source now) : now_(std::move(now)) {}
  // Always `at`.
  static AppClock fixed(const QDateTime& at) {
    return AppClock([at] { return at; });
  }

  QDateTime now_utc() const { return instant().toUTC(); }
  // In the process's time zone (TZ), read at each call.
  QDateTime now_local() const { return instant().toLocalTime(); }
  QDate today_local() const { return now_local().date(); }
  // Whole seconds since 1970-01-01T00:00Z.
  std::int64_t unix_seconds() const { return instant().toSecsSinceEpoch(); }

 private:
  QDateTime instant() const { return now_ ? now_() : QDateTime::currentDateTimeUtc(); }

  Source now_;
};

}  // namespace travik::app
