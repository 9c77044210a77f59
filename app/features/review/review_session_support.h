// What the parts of the review session's model share: texts for the core
// and the failures they report to the application log.
#pragma once

#include <QDateTime>
#include <QString>
#include <string>

#include "app/shell/travik_logger.h"
#include "app/ui/text/core_text.h"

namespace travik::features::review {

using ui::q;

// A failure for the application log (the Debug Log screen reads it),
// `context` naming the function that failed; without a log (a test that
// gives none) it goes nowhere. Callable from any thread.
inline void log_failure(app::TravikLogger* log, const QString& context, const QString& message) {
  if (log) log->error(message, context);
}

// A milestone's or a fever streak's sound follows its flash by this much.
inline constexpr int kMilestoneSoundDelayMs = 350;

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
