// Day numbers (whole days since 1970-01-01, see stats_range.h) as Qt dates
// of the local calendar.
#pragma once

#include <QDate>
#include <QDateTime>
#include <cstdint>

namespace travik::features::insights {

// Julian day of 1970-01-01, where day numbers start.
inline constexpr qint64 kEpochJulianDay = 2440588;

inline QDate date_of(int64_t day) { return QDate::fromJulianDay(day + kEpochJulianDay); }
inline int64_t day_of(const QDate& date) { return date.toJulianDay() - kEpochJulianDay; }
inline QDateTime local_midnight(int64_t day) { return QDateTime(date_of(day), QTime(0, 0), Qt::LocalTime); }

}  // namespace travik::features::insights
