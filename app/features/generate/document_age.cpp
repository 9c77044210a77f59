/*
 * Parses a stored timestamp and leaves its wording to last_sync_text.
 */
#include "document_age.h"

#include <QTimeZone>

#include "app/shell/account/last_sync_text.h"

namespace travik::features::generate {

QString document_age_text(const QString& created_at, const QDateTime& now) {
  QDateTime added = QDateTime::fromString(created_at, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!added.isValid()) return {};
  // Parsing yields local time; this relabels the same clock digits as UTC.
  added.setTimeZone(QTimeZone::utc());
  return app::last_sync_text(added, now);
}

}  // namespace travik::features::generate
