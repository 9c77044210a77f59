#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "app/clock/app_clock.h"

class QJSEngine;
class QQmlEngine;

namespace travik::ui {

// QML access to the daily review bar chart's layout.
class TravikCharts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // `clock`'s local day is the one a chart without a date range ends on.
  explicit TravikCharts(app::AppClock clock, QObject* parent = nullptr) : QObject(parent), clock_(std::move(clock)) {}
  // The engine's instance, on the engine's clock (TravikClock); null when
  // the engine was given none.
  static TravikCharts* create(QQmlEngine* engine, QJSEngine*);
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
  app::AppClock clock_;
};

}  // namespace travik::ui
