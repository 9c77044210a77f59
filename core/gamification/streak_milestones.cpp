/*
 * Answers a streak length from a fixed table by exact match, so 30 finds a row and 31 finds none.
 */
#include "core/gamification/streak_milestones.h"

#include <algorithm>
#include <array>

namespace travik::gamification {

namespace {

// Columns follow the member order of StreakMilestone: days, bonus gems, freezes.
constexpr std::array<StreakMilestone, 7> kMilestones = {{
    {7, 25, 0},
    {30, 100, 0},
    {100, 250, 1},
    {200, 400, 0},
    {365, 1000, 2},
    {500, 1500, 0},
    {1000, 3000, 3},
}};

}  // namespace

std::optional<StreakMilestone> find_streak_milestone(int32_t streak) {
  auto found = std::ranges::find(kMilestones, streak, &StreakMilestone::days);
  if (found == kMilestones.end()) return std::nullopt;
  return *found;
}

}  // namespace travik::gamification
