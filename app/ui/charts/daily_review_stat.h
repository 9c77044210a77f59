#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

// One day of review history as the statistics screens hand it to the daily
// review bar chart. The chart reads id, date and count; avgEase is carried
// for the statistics screens and drawn nowhere.
struct DailyReviewStat {
  Q_GADGET
  QML_VALUE_TYPE(dailyReviewStat)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QDateTime date MEMBER date)
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(double avgEase MEMBER avgEase)

 public:
  QString id;
  QDateTime date;
  int count = 0;
  double avgEase = 0;
  friend bool operator==(const DailyReviewStat&, const DailyReviewStat&) = default;
};

}  // namespace travik::ui
