#include "core/gamification/day_credit.h"

#include <algorithm>

#include "core/gamification/day_text.h"
#include "core/gamification/item_repo.h"
#include "core/gamification/shop_catalog.h"
#include "core/gamification/stats_repo.h"
#include "core/gamification/streak_milestones.h"
#include "core/store/types/uuid.h"

namespace travik::gamification {

namespace {

constexpr int32_t kDailyStreakGems = 5;

// The earliest day the "YYYY-MM-DD" form can hold; it has no yesterday.
constexpr CivilDate kEarliestDay{0, 1, 1};

struct NewStreak {
  int32_t streak = 1;
  bool advanced = false;  // grew by one day over the stored streak
  bool freeze_used = false;
};

// Bridges `missed_days` with one freeze each, all at once; a partial cover
// spends nothing and the streak starts again.
Result<NewStreak> bridge_gap(const ItemRepo& items, std::string_view user_id, const UserStats& stats,
                             int64_t missed_days) {
  auto freezes = items.find_by_user_and_name(user_id, kStreakFreeze);
  if (!freezes) return fail(freezes.error());
  if (!*freezes || (*freezes)->quantity < missed_days) return NewStreak{};
  UserItem held = std::move(**freezes);
  held.quantity -= static_cast<int32_t>(missed_days);
  if (auto spent = items.update(held); !spent) return fail(spent.error());
  return NewStreak{stats.streak + 1, true, true};
}

// The streak after a first update on `today`, which is not the stored last day.
Result<NewStreak> next_streak(const ItemRepo& items, std::string_view user_id, const UserStats& stats,
                              const CivilDate& today) {
  if (!stats.last_review_date) return NewStreak{};
  const CivilDate yesterday = civil_from_days(days_from_civil(today) - 1);
  if (*stats.last_review_date == format_date(yesterday)) return NewStreak{stats.streak + 1, true, false};

  // An unreadable last day, or one after today (the clock was set back):
  // the streak stands, but at least at 1.
  const NewStreak unchanged{std::max(stats.streak, 1), false, false};
  auto last_day = parse_date(*stats.last_review_date);
  if (!last_day) return unchanged;
  const int64_t gap = days_between(*last_day, today);
  if (gap < 2) return unchanged;
  return bridge_gap(items, user_id, stats, gap - 1);
}

Status gift_streak_freezes(const ItemRepo& items, std::string_view user_id, int32_t count) {
  auto freezes = items.find_by_user_and_name(user_id, kStreakFreeze);
  if (!freezes) return fail(freezes.error());
  if (*freezes) {
    UserItem held = std::move(**freezes);
    held.quantity += count;
    return items.update(held);
  }
  return items.create(UserItem{
      .id = new_uuid_v4(),
      .user_id = std::string(user_id),
      .item_name = std::string(kStreakFreeze),
      .quantity = count,
      .equipped = 0,
  });
}

// The daily gems, plus the bonus and freezes of a milestone the streak has
// just grown to; a milestone pays once, never for an unchanged streak.
Result<StreakResult> reward_day(const ItemRepo& items, std::string_view user_id, const NewStreak& next) {
  StreakResult result{
      .streak = next.streak,
      .gems_earned = kDailyStreakGems,
      .streak_updated = true,
      .streak_freeze_used = next.freeze_used,
  };
  auto milestone = find_streak_milestone(next.streak);
  if (!milestone || !next.advanced) return result;
  result.milestone_reached = milestone->days;
  result.gems_earned += milestone->bonus_gems;
  if (milestone->freezes > 0) {
    if (auto gifted = gift_streak_freezes(items, user_id, milestone->freezes); !gifted) {
      return fail(gifted.error());
    }
  }
  return result;
}

}  // namespace

Result<StreakResult> count_day(store::Connection conn, std::string_view user_id, UserStats stats,
                               const CivilDate& day) {
  if (day == kEarliestDay) return fail(TravikError::internal("Date underflow"));
  ItemRepo items(conn);
  auto next = next_streak(items, user_id, stats, day);
  if (!next) return fail(next.error());
  auto result = reward_day(items, user_id, *next);
  if (!result) return fail(result.error());
  result->longest_streak = std::max(stats.longest_streak, next->streak);

  stats.streak = next->streak;
  stats.gems += result->gems_earned;
  stats.last_review_date = format_date(day);
  stats.longest_streak = result->longest_streak;
  if (auto written = StatsRepo(conn).upsert(stats); !written) return fail(written.error());
  return result;
}

Result<std::optional<StreakResult>> credit_study_day(store::Connection conn, std::string_view user_id,
                                                     const CivilDate& day) {
  auto found = StatsRepo(conn).find_by_user(user_id);
  if (!found) return fail(found.error());
  UserStats stats = found->value_or(zero_stats(user_id));
  if (stats.last_review_date) {
    auto last_day = read_day(*stats.last_review_date);
    if (last_day && days_between(*last_day, day) <= 0) return std::optional<StreakResult>();
  }
  auto counted = count_day(conn, user_id, std::move(stats), day);
  if (!counted) return fail(counted.error());
  return std::optional<StreakResult>(std::move(*counted));
}

}  // namespace travik::gamification
