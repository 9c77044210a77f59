/*
 * Judges from the last studied day and the held freezes whether a streak still stands.
 * read_standing_stats gathers both and changes the streak only in the copy it returns; the stored
 * row stays as it was.
 */
#include "core/gamification/standing_streak.h"

#include <algorithm>

#include "core/gamification/day_text.h"
#include "core/gamification/item_repo.h"
#include "core/gamification/stats_repo.h"

namespace travik::gamification {

int32_t standing_streak(const UserStats& stats, const CivilDate& today, int64_t freezes_held) {
  const int32_t stored = stats.streak;
  if (!stats.last_review_date) return 0;
  auto last_day = read_day(*stats.last_review_date);
  if (!last_day) return stored;
  const int64_t missed_days = days_between(*last_day, today) - 1;
  // A last day three days ago means 2 missed days: two freezes keep the streak, one gives 0.
  // Raising a negative count to 0 matters for yesterday, whose 0 missed days would otherwise
  // exceed it.
  return missed_days <= std::max<int64_t>(freezes_held, 0) ? stored : 0;
}

bool day_already_studied(const UserStats& stats, const CivilDate& today) {
  if (!stats.last_review_date) return false;
  auto last_day = read_day(*stats.last_review_date);
  return last_day && days_between(*last_day, today) <= 0;
}

Result<UserStats> read_standing_stats(store::Connection conn, std::string_view user_id, const CivilDate& today) {
  auto found = StatsRepo(conn).find_by_user(user_id);
  if (!found) return fail(found.error());
  UserStats stats = found->value_or(zero_stats(user_id));
  auto freezes = ItemRepo(conn).find_by_user_and_name(user_id, "streak_freeze");
  if (!freezes) return fail(freezes.error());
  stats.streak = standing_streak(stats, today, *freezes ? (*freezes)->quantity : 0);
  return stats;
}

}  // namespace travik::gamification
