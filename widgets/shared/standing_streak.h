// How a snapshot's streak reads on a later day. The application writes the
// streak with its last studied day, but may not run again for days: a
// widget that showed the written figure would keep a lapsed streak alive
// until the next start. Both programs read the streak through this rule.
#pragma once

#include <QDate>
#include <cstdint>

#include "widgets/shared/widget_snapshot.h"

namespace travik::widgets {

// The snapshot's streak as it stands on the local day `today`: the written
// figure while its last studied day is today or yesterday, or lies after
// today (a clock set back keeps it) or is not a day at all; 0 once a whole
// day has passed without study, and without a last studied day. Freezes
// held are not in the snapshot, so a gap they would bridge reads as lapsed
// until the application writes again.
int64_t standing_streak(const WidgetSnapshot& snapshot, const QDate& today);

}  // namespace travik::widgets
