#include "stamp_shift.h"

#include <QDateTime>
#include <QTimeZone>

namespace travik::features::sync {

std::string StampShift::moved(const std::string& stamp, qint64 ms) {
  if (ms == 0 || stamp.empty()) return stamp;
  QString text = QString::fromStdString(stamp);
  if (text.size() > 10 && text[10] == u' ') text[10] = u'T';  // "YYYY-MM-DD HH:MM:SS"
  QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!at.isValid()) return stamp;
  if (at.timeSpec() == Qt::LocalTime) at.setTimeZone(QTimeZone::utc());  // a stamp without a zone is UTC
  return at.addMSecs(ms).toUTC().toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'").toStdString();
}

}  // namespace travik::features::sync
