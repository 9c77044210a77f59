// The streak lengths that pay a bonus, and the streak freezes some of them
// give away.
#pragma once

#include <cstdint>
#include <optional>

namespace travik::gamification {

struct StreakMilestone {
  int32_t days = 0;
  int32_t bonus_gems = 0;
  int32_t freezes = 0;

  bool operator==(const StreakMilestone&) const = default;
};

// The milestone of exactly `streak` days; none for any other length.
std::optional<StreakMilestone> find_streak_milestone(int32_t streak);

}  // namespace travik::gamification
