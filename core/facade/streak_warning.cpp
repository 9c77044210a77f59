/*
 * Rules out the cases that call for silence first, then lets the time of day choose between
 * reminder and alarm.
 */
#include "core/facade/streak_warning.h"

#include <fmt/format.h>

namespace travik::facade {

namespace {

constexpr int32_t kEveningStartSeconds = 18 * 3600;

}  // namespace

std::optional<std::string> streak_warning(const UserStats& stats, int32_t studied_today, bool dismissed_today,
                                          int32_t seconds_after_local_midnight) {
  if (studied_today > 0 || stats.streak <= 0 || dismissed_today || !stats.last_review_date) {
    return std::nullopt;
  }
  // The limit is 18 × 3600 = 64800, so 64799 (17:59:59) still reminds and 64800 alarms.
  if (seconds_after_local_midnight < kEveningStartSeconds) {
    return fmt::format("Keep your {}-day streak going!", stats.streak);
  }
  return fmt::format("{} day streak at risk!", stats.streak);
}

}  // namespace travik::facade
