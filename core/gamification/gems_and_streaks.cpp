// Earning gems and keeping the daily streak.
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/gamification/day_text.h"
#include "core/gamification/gamification_service.h"
#include "core/gamification/in_transaction.h"
#include "core/gamification/item_repo.h"
#include "core/gamification/stats_repo.h"
#include "core/gamification/streak_milestones.h"
#include "core/store/types/uuid.h"

namespace travik::gamification {

namespace {

constexpr int32_t kSessionBonus = 10;
constexpr int32_t kDailyStreakGems = 5;
constexpr std::string_view kStreakFreeze = "streak_freeze";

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

Result<int32_t> GamificationService::award_gems(std::string_view user_id, int64_t amount) const {
  if (amount < 0 || amount > std::numeric_limits<int32_t>::max()) {
    return fail(TravikError::invalid_input(fmt::format("Invalid gem amount: {}", amount)));
  }
  const auto gems = static_cast<int32_t>(amount);
  return in_transaction(conn_, [&]() -> Result<int32_t> {
    if (auto added = StatsRepo(conn_).increment_gems(user_id, gems); !added) return fail(added.error());
    return gems;
  });
}

Result<int32_t> GamificationService::award_review_gems(std::string_view user_id, int32_t card_count,
                                                       bool is_double) const {
  if (card_count < 0) {
    return fail(TravikError::invalid_input(fmt::format("Invalid card count: {}", card_count)));
  }
  return award_gems(user_id, static_cast<int64_t>(card_count) * (is_double ? 2 : 1));
}

Result<int32_t> GamificationService::award_session_bonus(std::string_view user_id, bool is_double) const {
  return award_gems(user_id, is_double ? 2 * kSessionBonus : kSessionBonus);
}

Result<bool> GamificationService::is_double_gems_active(std::string_view user_id, std::string_view now) const {
  auto expiry = StatsRepo(conn_).find_double_gems_expiry(user_id);
  if (!expiry) return fail(expiry.error());
  if (!*expiry || (*expiry)->empty()) return false;
  // Both texts share one zone and form, so byte order is time order.
  return std::string_view(**expiry) > now;
}

Result<StreakResult> GamificationService::update_streak(std::string_view user_id, std::string_view today) const {
  return in_transaction(conn_, [&]() -> Result<StreakResult> {
    StatsRepo stats_repo(conn_);
    auto found = stats_repo.find_by_user(user_id);
    if (!found) return fail(found.error());
    UserStats stats = found->value_or(zero_stats(user_id));
    if (stats.last_review_date && *stats.last_review_date == today) {
      return StreakResult{.streak = stats.streak, .longest_streak = stats.longest_streak};
    }

    auto today_date = read_day(today);
    if (!today_date) return fail(TravikError::invalid_input("Invalid date: " + today_date.error()));
    if (*today_date == kEarliestDay) return fail(TravikError::internal("Date underflow"));

    ItemRepo items(conn_);
    auto next = next_streak(items, user_id, stats, *today_date);
    if (!next) return fail(next.error());
    auto result = reward_day(items, user_id, *next);
    if (!result) return fail(result.error());
    result->longest_streak = std::max(stats.longest_streak, next->streak);

    stats.streak = next->streak;
    stats.gems += result->gems_earned;
    stats.last_review_date = std::string(today);
    stats.longest_streak = result->longest_streak;
    if (auto written = stats_repo.upsert(stats); !written) return fail(written.error());
    return result;
  });
}

}  // namespace travik::gamification
