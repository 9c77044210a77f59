// How the settings' account section tells the time of the last successful
// sync against its clock: "Not yet", "Just now" under 30 s (or when the
// clock is behind the sync), otherwise a short relative text such as
// "5 min. ago" or "3 days ago".
#pragma once

#include <QDateTime>
#include <QString>

namespace travik::app {

QString last_sync_text(const QDateTime& last_success, const QDateTime& now);

}  // namespace travik::app
