/*
 * Moves stamps between two clocks by parsing them to milliseconds, adding the offset towards the
 * server or subtracting it towards this computer, and formatting the result.
 */
#include "stamp_shift.h"

#include <QDateTime>
#include <QTimeZone>

namespace travik::features::sync {

std::optional<qint64> stamp_ms(const std::string& stamp) {
  if (stamp.empty()) return std::nullopt;
  QString text = QString::fromStdString(stamp);
  if (text.size() > 10 && text[10] == u' ') text[10] = u'T';  // "YYYY-MM-DD HH:MM:SS"
  QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!at.isValid()) return std::nullopt;
  // Setting the zone keeps the clock digits, so 12:00 without a zone becomes 12:00 UTC, whatever
  // this computer's zone.
  if (at.timeSpec() == Qt::LocalTime) at.setTimeZone(QTimeZone::utc());
  return at.toMSecsSinceEpoch();
}

std::string canonical_stamp(qint64 ms) {
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'").toStdString();
}

std::string StampShift::to_server(const std::string& local) const {
  if (offset_ms_ == 0) return local;
  const std::optional<qint64> at = stamp_ms(local);
  if (!at) return local;
  qint64 server = *at + offset_ms_;
  // With an offset of 5000, a stamp at 10000 moves to 15000; if the server's now is 12000, 12000
  // is sent.
  if (server_now_ms_) server = std::min(server, server_now_ms_());
  return canonical_stamp(server);
}

std::string StampShift::to_local(const std::string& server) const {
  if (offset_ms_ == 0) return server;
  const std::optional<qint64> at = stamp_ms(server);
  return at ? canonical_stamp(*at - offset_ms_) : server;
}

}  // namespace travik::features::sync
