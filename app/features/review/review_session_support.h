// What the parts of the review session's model share: texts for the core
// and for the developer's diagnostics.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdio>
#include <string>

#include "app/ui/text/core_text.h"

namespace travik::features::review {

using ui::q;

// Lines for the developer's eyes only, on standard output.
inline void diagnostic(const QString& line) {
  std::fprintf(stdout, "[ReviewVM] %s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Review time for the core: ISO 8601, UTC, milliseconds.
inline std::string core_time(const QDateTime& at) {
  return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

// The double-gems expiry is compared as text to the second: no fraction.
inline std::string core_time_seconds(const QDateTime& at) {
  return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
}

// The review day in the local time zone.
inline std::string review_day(const QDateTime& at) {
  return at.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

}  // namespace travik::features::review
