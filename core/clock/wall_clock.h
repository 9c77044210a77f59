// The wall clock: the one place the core reads the current time. The store
// never calls it; whoever calls the store reads it here and passes the time
// in (a `today`, a `now`, a migration's `applied_on`).
#pragma once

#include "core/store/types/calendar.h"

namespace travik {

// The current UTC time, read from the system clock, to the millisecond.
CivilDateTime utc_now();
// The current local time of the process's time zone, to the second.
CivilDateTime local_now();

}  // namespace travik
