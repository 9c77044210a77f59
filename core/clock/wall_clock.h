// The wall clock: where the core reads the current time. The store never
// calls it; whoever calls the store reads it here and passes the time in (a
// `today`, a `now`, a migration's `applied_on`). Only the package formats
// below the store (core/packages) read the system clock themselves, for the
// times a ZIP entry and an imported schedule are stamped with.
#pragma once

#include "core/store/types/calendar.h"

namespace travik {

// The current UTC time, read from the system clock, to the millisecond.
CivilDateTime utc_now();
// The current local time of the process's time zone, to the second.
CivilDateTime local_now();
// Whole seconds since the Unix epoch; 0 for a clock set before 1970.
int64_t unix_now_seconds();

}  // namespace travik
