// The home screen's warning that the daily streak is about to break.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/store/types/user_stats.h"

namespace travik::facade {

// Nothing when the learner studied today, has no streak, dismissed the
// alert today or has never had a streak day; otherwise a gentle reminder
// before 18:00 local time and an alarm from then on.
std::optional<std::string> streak_warning(const UserStats& stats, int32_t studied_today, bool dismissed_today,
                                          int32_t seconds_after_local_midnight);

}  // namespace travik::facade
