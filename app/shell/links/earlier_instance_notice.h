// The window a start shows when an earlier Travik holds the instance lock
// and still does not answer after kEarlierInstanceWait (earlier_instance.h):
// it says so, while the start keeps looking on a thread of its own, so the
// window stays responsive. It closes by itself once the earlier Travik took
// the items (took_over: that one's window shows) or has ended (none: this
// start goes on to its own window); the learner closing it gives the start
// up (not_answering).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "app/shell/links/earlier_instance.h"

namespace travik::app {

class SingleInstance;

// Runs its own event loop until one of the three happens. `settings_file`
// is the one the design system reads; `since_start` times the window's first
// frame for the start-up probe (startup_probe.h).
EarlierInstance wait_with_notice(SingleInstance& instance, const QStringList& items, const QString& settings_file,
                                 const QElapsedTimer& since_start);

}  // namespace travik::app
