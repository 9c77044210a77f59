#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "app/shell/frame/app_clock.h"

namespace travik::ui {

// QML access to the daily review bar chart's layout.
class TravikCharts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // For tests: the clock whose local day a chart without a date range ends on.
  void set_clock(app::AppClock clock) { clock_ = std::move(clock); }
  // data: DailyReviewStat values or objects with id, date (a Date) and
  // count; dateRange: null or { from, to } (Dates, both days included).
  // Gives firstDay (a Date at local midnight), dayCount, bars ({ id, day,
  // count }), countMarks, dateLabels ({ day, text }), accessibilityLabel and
  // accessibilityValue.
  // Smooth line path data (SVG) through `points` ([{ x, y }], in pixels).
  Q_INVOKABLE QString lineChartPath(const QVariantList& points) const;
  Q_INVOKABLE QVariantMap barChartLayout(const QVariantList& data, const QVariant& dateRange) const;
  // A DailyReviewStat for QML callers and tests.
  Q_INVOKABLE QVariant dailyReviewStat(const QString& id, const QDateTime& date, int count, double avgEase = 0) const;

 private:
  // The design system's own clock: its singleton has no services.
  app::AppClock clock_;
};

}  // namespace travik::ui
