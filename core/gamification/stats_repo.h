// The game statistics of each user: one user_stats row with the streak, the
// gem balance, the day of the last streak update, the longest streak, the
// end of a running double-gems boost and the last dismissal of the
// streak-at-risk alert.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/user_stats.h"

namespace travik::gamification {

// The statistics of a user who has no row yet: all zero, no last day.
inline UserStats zero_stats(std::string_view user_id) {
  UserStats stats;
  stats.user_id = std::string(user_id);
  return stats;
}

class StatsRepo {
 public:
  explicit StatsRepo(store::Connection conn) : conn_(conn) {}

  // None when the user has no row.
  Result<std::optional<UserStats>> find_by_user(std::string_view user_id) const;

  // Creates the user's row with zeros and no last day unless one exists.
  Status ensure_row(std::string_view user_id) const;

  // Adds `amount` (which may be negative) to the balance, creating the row
  // first so a new user's first gems are kept. Two statements: call it
  // inside a transaction when the pair must be atomic.
  Status increment_gems(std::string_view user_id, int32_t amount) const;

  // Distinct cards the user reviewed from `begin` (inclusive) to `end`
  // (exclusive), canonical UTC stamps: the span of the learner's local day
  // (`utc_span_of_local_day`), so "today" is the day the learner sees.
  Result<int32_t> cards_studied_between(std::string_view user_id, std::string_view begin, std::string_view end) const;

  // Stamps the dismissal with `local_time`, the learner's local wall-clock
  // time ("YYYY-MM-DDTHH:MM:SS"), creating the row first. Two statements,
  // like increment_gems.
  Status dismiss_streak_alert_at(std::string_view user_id, const CivilDateTime& local_time) const;

  // True when the stored dismissal was made on `today` (a 10-character day).
  Result<bool> is_streak_alert_dismissed(std::string_view user_id, std::string_view today) const;

  // Writes the record's five columns, creating the row when missing; the
  // boost expiry and the alert dismissal of an existing row are kept.
  Status upsert(const UserStats& stats) const;

  // The stored end of the double-gems boost; none without a row or value.
  Result<std::optional<std::string>> find_double_gems_expiry(std::string_view user_id) const;
  // Changes nothing for a user without a row.
  Status set_double_gems_expiry(std::string_view user_id, std::string_view expires_at) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::gamification
