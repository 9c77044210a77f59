/*
 * Reads four facts about one user's study, each with a single SELECT. The methods take the same
 * path: prepare the statement, hand back the error if that fails, bind the user, then turn the
 * rows into text, a list or a count. They share only the connection, so they can be called in any
 * order.
 */
#include "core/gamification/mascot_facts_repo.h"

#include <optional>

namespace travik::gamification {

namespace {

constexpr std::string_view kDisplayName = "SELECT display_name FROM user_preferences WHERE user_id = ?1";

// Without the NULL filter, a user whose cards were never reviewed would still get a deck name from
// LIMIT 1.
constexpr std::string_view kLastReviewedDeckName =
    "SELECT d.name FROM cards c INNER JOIN decks d ON d.id = c.deck_id "
    "WHERE d.user_id = ?1 AND c.last_review IS NOT NULL ORDER BY c.last_review DESC LIMIT 1";

constexpr std::string_view kNewestRatings =
    "SELECT rating FROM reviews WHERE user_id = ?1 ORDER BY reviewed_at DESC LIMIT 10";

// Stamps are compared as text. A review at T23:59:59.999 sorts below T99:99:99, so the last
// fraction of the day's final second still counts.
constexpr std::string_view kLapsesOn =
    "SELECT COUNT(*) FROM reviews WHERE user_id = ?1 AND rating = 'again' "
    "AND reviewed_at >= (?2 || 'T00:00:00') AND reviewed_at < (?2 || 'T99:99:99')";

// The first column of the first row as text; empty for no row or NULL.
Result<std::string> text_or_empty(store::Statement& st) {
  // Two optionals are nested here: the outer one is empty without a row, the inner one for a NULL
  // column. The outer must be checked before the inner is read.
  auto value = st.first<std::optional<std::string>>([](store::Row& row) { return row.optional_text(0); });
  if (!value) return fail(value.error());
  if (!*value || !**value) return std::string();
  return std::move(***value);
}

}  // namespace

Result<std::string> MascotFactsRepo::display_name(std::string_view user_id) const {
  auto st = conn_.prepare(kDisplayName);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return text_or_empty(*st);
}

Result<std::string> MascotFactsRepo::last_reviewed_deck_name(std::string_view user_id) const {
  auto st = conn_.prepare(kLastReviewedDeckName);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return text_or_empty(*st);
}

Result<std::vector<std::string>> MascotFactsRepo::ten_newest_ratings(std::string_view user_id) const {
  auto st = conn_.prepare(kNewestRatings);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<std::string>([](store::Row& row) { return row.text(0); });
}

Result<int32_t> MascotFactsRepo::lapses_on(std::string_view user_id, std::string_view utc_day) const {
  auto st = conn_.prepare(kLapsesOn);
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, utc_day);
  auto count = st->scalar_int64();
  if (!count) return fail(count.error());
  return static_cast<int32_t>(*count);
}

}  // namespace travik::gamification
