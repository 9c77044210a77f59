// QML's reading of the application's clock (`TravikClock`, import
// Travik.UI): the learner's today and the current moment, for what the
// views decide (a calendar's first day, a heatmap's last, the current year,
// how long a job has run), rather than JavaScript's own `new Date()`.
// Animation time (a flame's flicker, a caret's blink) is not read here.
//
// The application makes one over its AppClock and the LocalDayTimer that
// watches it, and gives it to each engine before loading views
// (`set_travik_clock`, or register_design_system with the clock); `today`
// changes as a new local day starts. An engine given none has no
// TravikClock: a view reading it fails to load (and says why in the log),
// so no view quietly falls back on a clock of its own.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "app/clock/app_clock.h"
#include "app/clock/local_day_timer.h"

class QJSEngine;
class QQmlEngine;

namespace travik::ui {

class TravikClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The start (local midnight) of the learner's today.
  Q_PROPERTY(QDateTime today READ today NOTIFY todayChanged)

 public:
  // `day` tells when `clock`'s local day changes; it must outlive this.
  TravikClock(app::AppClock clock, const app::LocalDayTimer& day, QObject* parent = nullptr);
  // The engine's clock (see set_travik_clock); null when it was given none.
  static TravikClock* create(QQmlEngine* engine, QJSEngine*);

  const app::AppClock& clock() const { return clock_; }
  QDateTime today() const { return clock_.today_local().startOfDay(); }
  // The current moment.
  Q_INVOKABLE QDateTime now() const { return clock_.now_local(); }

 signals:
  void todayChanged();

 private:
  app::AppClock clock_;
};

// Gives the engine's views `clock`, which must outlive the engine's use of it.
void set_travik_clock(QQmlEngine& engine, TravikClock& clock);
// The clock given to the engine; null (and an error in the log naming the
// call that was missed) when none was.
TravikClock* travik_clock_of(const QQmlEngine* engine);

}  // namespace travik::ui
