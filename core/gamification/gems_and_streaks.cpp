// Earning gems and keeping the daily streak.
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/gamification/day_credit.h"
#include "core/gamification/day_text.h"
#include "core/gamification/gamification_service.h"
#include "core/gamification/in_transaction.h"
#include "core/gamification/stats_repo.h"

namespace travik::gamification {

namespace {

constexpr int32_t kSessionBonus = 10;
}  // namespace

// Both awards end here. The amount arrives as 64 bits so that an oversized one is refused, before
// a transaction opens, instead of wrapping in the narrowing below.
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
  // Widened before doubling: 2,000,000,000 cards doubled make 4,000,000,000, which no int32_t
  // holds and award_gems then rejects.
  return award_gems(user_id, static_cast<int64_t>(card_count) * (is_double ? 2 : 1));
}

Result<int32_t> GamificationService::award_session_bonus(std::string_view user_id, bool is_double) const {
  return award_gems(user_id, is_double ? 2 * kSessionBonus : kSessionBonus);
}

// A missing or empty expiry means no boost. The comparison is strict, so a boost is already over
// when `now` equals its expiry.
Result<bool> GamificationService::is_double_gems_active(std::string_view user_id, std::string_view now) const {
  auto expiry = StatsRepo(conn_).find_double_gems_expiry(user_id);
  if (!expiry) return fail(expiry.error());
  if (!*expiry || (*expiry)->empty()) return false;
  // Both texts share one zone and form, so byte order is time order.
  return std::string_view(**expiry) > now;
}

Result<StreakResult> GamificationService::update_streak(std::string_view user_id, std::string_view today) const {
  // The read, the rewards and the stats row share this transaction, because count_day opens none
  // itself.
  return in_transaction(conn_, [&]() -> Result<StreakResult> {
    auto found = StatsRepo(conn_).find_by_user(user_id);
    if (!found) return fail(found.error());
    UserStats stats = found->value_or(zero_stats(user_id));
    // count_day must not see the stored last day again. Returning here leaves gems_earned at 0 and
    // streak_updated false, which tells the caller that nothing was paid this time.
    if (stats.last_review_date && *stats.last_review_date == today) {
      return StreakResult{.streak = stats.streak, .longest_streak = stats.longest_streak};
    }
    auto today_date = read_day(today);
    if (!today_date) return fail(TravikError::invalid_input("Invalid date: " + today_date.error()));
    return count_day(conn_, user_id, std::move(stats), *today_date);
  });
}

}  // namespace travik::gamification
