// What the account section and the sync banner say when this computer's
// clock is far from the backend's (server_clock.h): nothing within five
// minutes, otherwise "This computer's clock is off by about N minutes."
// with N the offset rounded to whole minutes.
#pragma once

#include <QString>

namespace travik::app {

inline constexpr qint64 kClockNoticeAfterMs = 5 * 60 * 1000;

QString clock_notice(qint64 offset_ms);

}  // namespace travik::app
