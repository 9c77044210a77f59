/*
 * Words a clock offset alike in both directions: 300,000 ms gives nothing, 330,000 ms gives 6
 * minutes.
 */
#include "app/shell/backend/clock_notice.h"

#include <cstdlib>

namespace travik::app {

QString clock_notice(qint64 offset_ms) {
  const qint64 off = std::llabs(offset_ms);
  if (off <= kClockNoticeAfterMs) return {};
  const qint64 minutes = (off + 30'000) / 60'000;
  return QStringLiteral("This computer's clock is off by about %1 minutes.").arg(minutes);
}

}  // namespace travik::app
