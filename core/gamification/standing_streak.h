// The streak a learner still has on a given day, before the day's first
// review updates it: a streak whose gap the held freezes cannot bridge is
// already lost, though the stored figure only drops at the next review.
#pragma once

#include <cstdint>

#include "core/store/types/calendar.h"
#include "core/store/types/user_stats.h"

namespace travik::gamification {

// `stats.streak` while it stands on `today` (local day): last studied today
// or yesterday, or a gap of missed days no larger than `freezes_held` (the
// next review spends them), or a last day that cannot be read or lies after
// today (the next review keeps the streak then); 0 once it is lost, and
// without any last day.
int32_t standing_streak(const UserStats& stats, const CivilDate& today, int64_t freezes_held);

}  // namespace travik::gamification
