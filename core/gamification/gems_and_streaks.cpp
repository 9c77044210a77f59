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

Result<bool> GamificationService::is_double_gems_active(std::string_view user_id,
                                                        std::string_view now) const {
  auto expiry = StatsRepo(conn_).find_double_gems_expiry(user_id);
  if (!expiry) return fail(expiry.error());
  if (!*expiry || (*expiry)->empty()) return false;
  // Both texts share one zone and form, so byte order is time order.
  return std::string_view(**expiry) > now;
}

Status GamificationService::gift_streak_freezes(std::string_view user_id, int32_t count) const {
  ItemRepo items(conn_);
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

Result<StreakResult> GamificationService::update_streak(std::string_view user_id,
                                                        std::string_view today) const {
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
    const std::string yesterday = format_date(civil_from_days(days_from_civil(*today_date) - 1));

    NewStreak next;
    if (!stats.last_review_date) {
      next.streak = 1;
    } else if (*stats.last_review_date == yesterday) {
      next = {stats.streak + 1, true, false};
    } else if (auto last_day = parse_date(*stats.last_review_date); !last_day) {
      next.streak = std::max(stats.streak, 1);
    } else if (const int64_t gap = days_between(*last_day, *today_date); gap < 2) {
      // Also a last day after today, when the clock was set back.
      next.streak = std::max(stats.streak, 1);
    } else {
      // One freeze per missed day, all at once; a partial cover spends none.
      const int64_t missed_days = gap - 1;
      ItemRepo items(conn_);
      auto freezes = items.find_by_user_and_name(user_id, kStreakFreeze);
      if (!freezes) return fail(freezes.error());
      if (*freezes && (*freezes)->quantity >= missed_days) {
        UserItem held = std::move(**freezes);
        held.quantity -= static_cast<int32_t>(missed_days);
        if (auto spent = items.update(held); !spent) return fail(spent.error());
        next = {stats.streak + 1, true, true};
      } else {
        next.streak = 1;
      }
    }

    StreakResult result{
        .streak = next.streak,
        .gems_earned = kDailyStreakGems,
        .streak_updated = true,
        .streak_freeze_used = next.freeze_used,
    };
    // A milestone pays once, on the day the streak grows to it.
    if (auto milestone = find_streak_milestone(next.streak); milestone && next.advanced) {
      result.milestone_reached = milestone->days;
      result.gems_earned += milestone->bonus_gems;
      if (milestone->freezes > 0) {
        if (auto gifted = gift_streak_freezes(user_id, milestone->freezes); !gifted) {
          return fail(gifted.error());
        }
      }
    }
    result.longest_streak = std::max(stats.longest_streak, next.streak);

    stats.streak = next.streak;
    stats.gems += result.gems_earned;
    stats.last_review_date = std::string(today);
    stats.longest_streak = result.longest_streak;
    if (auto written = stats_repo.upsert(stats); !written) return fail(written.error());
    return result;
  });
}

}  // namespace travik::gamification
