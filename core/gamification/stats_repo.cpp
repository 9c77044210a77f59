/*
 * Reads and writes the user_stats row of a user, and counts studied cards from reviews. Gems can
 * change in two ways: increment_gems adds inside the database, while upsert replaces the balance
 * with the caller's figure. The UPDATE statements do nothing without a row, so increment_gems and
 * dismiss_streak_alert_at create it first, whereas set_double_gems_expiry leaves that to its
 * caller.
 */
#include "core/gamification/stats_repo.h"

namespace travik::gamification {

namespace {

// stats_from_row reads these columns by position, so a change in their order must be made there as
// well.
constexpr std::string_view kFindByUser =
    "SELECT user_id, streak, gems, last_review_date, longest_streak FROM user_stats WHERE user_id = ?1";

// OR IGNORE leaves an existing row untouched, which makes repeated calls harmless to its balance
// and streak. It relies on user_id being unique, as does the conflict clause of the upsert.
constexpr std::string_view kEnsureRow =
    "INSERT OR IGNORE INTO user_stats (user_id, streak, gems, last_review_date, longest_streak) "
    "VALUES (?1, 0, 0, NULL, 0)";

// The sum is formed in the database from the current balance, so no figure read earlier can
// overwrite a newer one.
constexpr std::string_view kIncrementGems = "UPDATE user_stats SET gems = gems + ?1 WHERE user_id = ?2";

// Text bounds: every timestamp that begins with the day and "T" falls inside.
constexpr std::string_view kCardsStudiedBetween =
    "SELECT COUNT(DISTINCT card_id) FROM reviews WHERE user_id = ?1 "
    "AND reviewed_at >= ?2 AND reviewed_at < ?3";

constexpr std::string_view kDismissStreakAlert =
    "UPDATE user_stats SET streak_alert_dismissed_at = ?1 WHERE user_id = ?2";

constexpr std::string_view kStreakAlertDismissedAt =
    "SELECT streak_alert_dismissed_at FROM user_stats WHERE user_id = ?1";

// ON CONFLICT ... DO UPDATE rewrites only these columns; INSERT OR REPLACE
// would delete the row and lose the boost expiry and the alert dismissal.
constexpr std::string_view kUpsert =
    "INSERT INTO user_stats (user_id, streak, gems, last_review_date, longest_streak) "
    "VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(user_id) DO UPDATE SET streak = excluded.streak, gems = excluded.gems, "
    "last_review_date = excluded.last_review_date, longest_streak = excluded.longest_streak";

constexpr std::string_view kDoubleGemsExpiry = "SELECT double_gems_expires_at FROM user_stats WHERE user_id = ?1";

constexpr std::string_view kSetDoubleGemsExpiry =
    "UPDATE user_stats SET double_gems_expires_at = ?1 WHERE user_id = ?2";

constexpr size_t kDayLength = 10;  // "YYYY-MM-DD"

UserStats stats_from_row(store::Row& row) {
  return UserStats{
      .user_id = row.text(0),
      .streak = row.int32(1),
      .gems = row.int32(2),
      .last_review_date = row.optional_text(3),
      .longest_streak = row.int32(4),
  };
}

// The single text column of the user's row; none without a row or value.
Result<std::optional<std::string>> optional_text_of_user(store::Connection conn, std::string_view sql,
                                                         std::string_view user_id) {
  auto st = conn.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  // The outer optional tells whether a row came back, the inner one whether its column had a
  // value. Callers get one empty optional for both cases.
  auto value = st->first<std::optional<std::string>>([](store::Row& row) { return row.optional_text(0); });
  if (!value) return fail(value.error());
  if (!*value) return std::optional<std::string>{};
  return std::move(**value);
}

}  // namespace

// Every answer reads the row (for the day's credit): its statement is kept.
Result<std::optional<UserStats>> StatsRepo::find_by_user(std::string_view user_id) const {
  auto st = conn_.prepare_cached(kFindByUser);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->first<UserStats>(stats_from_row);
}

Status StatsRepo::ensure_row(std::string_view user_id) const {
  auto st = conn_.prepare(kEnsureRow);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->run();
}

Status StatsRepo::increment_gems(std::string_view user_id, int32_t amount) const {
  if (auto ensured = ensure_row(user_id); !ensured) return ensured;
  auto st = conn_.prepare(kIncrementGems);
  if (!st) return fail(st.error());
  st->bind(1, amount).bind(2, user_id);
  return st->run();
}

Result<int32_t> StatsRepo::cards_studied_between(std::string_view user_id, std::string_view begin,
                                                 std::string_view end) const {
  // Repeated reviews of a card count once: three reviews of one card and one of another give 2.
  auto st = conn_.prepare(kCardsStudiedBetween);
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, begin).bind(3, end);
  auto count = st->scalar_int64();
  if (!count) return fail(count.error());
  return static_cast<int32_t>(*count);
}

Status StatsRepo::dismiss_streak_alert_at(std::string_view user_id, const CivilDateTime& local_time) const {
  if (auto ensured = ensure_row(user_id); !ensured) return ensured;
  auto st = conn_.prepare(kDismissStreakAlert);
  if (!st) return fail(st.error());
  // The stamp is local time, because is_streak_alert_dismissed compares its first ten characters
  // with the learner's local day.
  st->bind(1, format_datetime(local_time)).bind(2, user_id);
  return st->run();
}

Result<bool> StatsRepo::is_streak_alert_dismissed(std::string_view user_id, std::string_view today) const {
  auto dismissed_at = optional_text_of_user(conn_, kStreakAlertDismissedAt, user_id);
  if (!dismissed_at) return fail(dismissed_at.error());
  if (!*dismissed_at) return false;
  const std::string& stamp = **dismissed_at;
  // Only the day part is compared, so a dismissal at T08:15:00 holds for the rest of that day and
  // no longer matches on the next. A stamp shorter than ten characters, or a day of another
  // length, counts as not dismissed.
  return stamp.size() >= kDayLength && today.size() == kDayLength &&
         std::string_view(stamp).substr(0, kDayLength) == today;
}

// All five values replace the stored ones, so the caller must pass a complete, current record. If
// 50 gems were read, 10 added by increment_gems and the old record then written, the balance would
// fall back to 50. Reading and writing in one transaction, as purchase_item does, avoids this.
Status StatsRepo::upsert(const UserStats& stats) const {
  auto st = conn_.prepare(kUpsert);
  if (!st) return fail(st.error());
  st->bind(1, stats.user_id)
      .bind(2, stats.streak)
      .bind(3, stats.gems)
      .bind(4, stats.last_review_date)
      .bind(5, stats.longest_streak);
  return st->run();
}

// Gives the stored text as it is, even when that time has passed; whether the boost still runs is
// for the caller to decide.
Result<std::optional<std::string>> StatsRepo::find_double_gems_expiry(std::string_view user_id) const {
  return optional_text_of_user(conn_, kDoubleGemsExpiry, user_id);
}

// Overwrites any earlier end time without comparing the two, so a new boost can also shorten a
// stored one.
Status StatsRepo::set_double_gems_expiry(std::string_view user_id, std::string_view expires_at) const {
  auto st = conn_.prepare(kSetDoubleGemsExpiry);
  if (!st) return fail(st.error());
  st->bind(1, expires_at).bind(2, user_id);
  return st->run();
}

}  // namespace travik::gamification
