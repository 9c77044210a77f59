// Tells when the local day changes while Travik runs: at local midnight,
// and after a suspend or a clock change that carried the time past one.
// It looks at the date at the next midnight and at least hourly, so a
// late or missed timer costs at most an hour.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include "app/shell/frame/app_clock.h"

namespace travik::app {

class LocalDayTimer : public QObject {
  Q_OBJECT

 public:
  explicit LocalDayTimer(AppClock clock = {}, QObject* parent = nullptr);

  // Milliseconds until the next look at the date from `now`: the next local
  // midnight (plus a second, so the look lands on the new day), at most an
  // hour.
  static qint64 wait_from(const QDateTime& now);

 signals:
  void dayChanged();

 private:
  QDateTime now() const { return clock_.now_local(); }
  void arm();
  void look();

  AppClock clock_;
  QDate day_;
  QTimer timer_;
};

}  // namespace travik::app
