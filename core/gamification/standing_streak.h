// The streak a learner still has on a given day, before the day's first
// review updates it: a streak whose gap the held freezes cannot bridge is
// already lost, though the stored figure only drops at the next review.
#pragma once

#include <cstdint>

#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/user_stats.h"

namespace travik::gamification {

// `stats.streak` while it stands on `today` (local day): last studied today
// or yesterday, or a gap of missed days no larger than `freezes_held` (the
// next review spends them), or a last day that cannot be read or lies after
// today (the next review keeps the streak then); 0 once it is lost, and
// without any last day.
int32_t standing_streak(const UserStats& stats, const CivilDate& today, int64_t freezes_held);

// Whether the local day `today` already counts for the streak: the last
// studied day is today, or lies after it (a clock set back past a studied
// day, which keeps the streak as above). False without a last day or when
// it cannot be read.
bool day_already_studied(const UserStats& stats, const CivilDate& today);

// The user's statistics as every screen shows them on the local day
// `today`: the stored row (zeros without one) with the streak standing on
// that day, so a lapsed streak reads 0 wherever it is shown.
Result<UserStats> read_standing_stats(store::Connection conn, std::string_view user_id, const CivilDate& today);

}  // namespace travik::gamification
