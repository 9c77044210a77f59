#include "core/gamification/standing_streak.h"

#include <algorithm>

#include "core/gamification/day_text.h"

namespace travik::gamification {

int32_t standing_streak(const UserStats& stats, const CivilDate& today, int64_t freezes_held) {
  const int32_t stored = stats.streak;
  if (!stats.last_review_date) return 0;
  auto last_day = read_day(*stats.last_review_date);
  if (!last_day) return stored;
  const int64_t missed_days = days_between(*last_day, today) - 1;
  return missed_days <= std::max<int64_t>(freezes_held, 0) ? stored : 0;
}

}  // namespace travik::gamification
