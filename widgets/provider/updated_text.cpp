/*
 * Turns a stored timestamp into a short age by checking its form, parsing it and cutting the
 * difference down to whole minutes, hours or days.
 */
#include "updated_text.h"

#include <QRegularExpression>

namespace travik::widgets {

QString relative_updated_text(const QString& updated_at, const QDateTime& now) {
  // An internet date-time with fractional seconds, as the application writes.
  static const QRegularExpression form(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d+(Z|[+-]\d{2}:\d{2})$)");
  if (updated_at.isEmpty() || !form.match(updated_at).hasMatch()) return {};
  const QDateTime written = QDateTime::fromString(updated_at, Qt::ISODateWithMs);
  // The pattern checks only digits and separators, so a month of 13 gets past it and is stopped
  // here.
  if (!written.isValid()) return {};
  // Division drops the remainder: 59 seconds give 0 and "Just now", as does a time in the future,
  // and 125 minutes give "2h ago".
  const qint64 minutes = written.secsTo(now) / 60;
  if (minutes <= 0) return "Just now";
  if (minutes < 60) return QString::number(minutes) + "m ago";
  if (minutes < 1440) return QString::number(minutes / 60) + "h ago";
  return QString::number(minutes / 1440) + "d ago";
}

}  // namespace travik::widgets
