/*
 * Copies a streak update into the application's record, naming each target field so that a
 * reordered struct fails to compile instead of swapping values.
 */
#include "core/facade/streak_result.h"

namespace travik::facade {

FfiStreakResult to_ffi(const gamification::StreakResult& result) {
  return FfiStreakResult{
      .streak = result.streak,
      .longest_streak = result.longest_streak,
      .gems_earned = result.gems_earned,
      .streak_updated = result.streak_updated,
      .streak_freeze_used = result.streak_freeze_used,
      .milestone_reached = result.milestone_reached,
  };
}

}  // namespace travik::facade
