// The credit of a studied day: the streak grows, holds with freezes or
// starts again, the day's gems and any milestone are paid and the day is
// stored as the last one studied. Neither function opens a transaction:
// the caller's write (the review that studied the day, or the daily
// update) holds one, so the day counts with it or not at all.
#pragma once

#include <optional>
#include <string_view>

#include "core/gamification/gamification_records.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/user_stats.h"

namespace travik::gamification {

// Counts `day` over the stored `stats` and writes the row; `day` is not the
// stored last day.
Result<StreakResult> count_day(store::Connection conn, std::string_view user_id, UserStats stats, const CivilDate& day);

// The credit of a review stored on the local day `day`: the day counted
// once, by its first review; nothing when that day or a later one has
// counted already (a second session, a restart, a review stamped earlier).
Result<std::optional<StreakResult>> credit_study_day(store::Connection conn, std::string_view user_id,
                                                     const CivilDate& day);

}  // namespace travik::gamification
