#include "core/store/repos/card_repo.h"

#include <fmt/format.h>

#include "core/store/repos/card_row.h"

namespace travik::store {

namespace {

// Cards belong to a user through their deck.
constexpr std::string_view kOwnedByUser = "AND deck_id IN (SELECT id FROM decks WHERE user_id = ?{})";

std::string owned_by_user(int parameter) { return fmt::format(fmt::runtime(kOwnedByUser), parameter); }

std::string make_insert_sql() {
  std::string values;
  for (size_t i = 1; i <= CARD_COLUMN_NAMES.size(); ++i) values += fmt::format("{}?{}", i > 1 ? ", " : "", i);
  return fmt::format("INSERT INTO cards ({}) VALUES ({})", CARD_COLUMNS, values);
}

// The texts of the statements an answer runs, built once: they go to the
// connection's statement cache, which keys on the text.
const std::string& find_by_id_sql() {
  static const std::string sql = fmt::format("SELECT {} FROM cards WHERE id = ?1", CARD_COLUMNS);
  return sql;
}

// The owner is checked through the card's own deck: one primary-key lookup,
// where "deck_id IN (the user's decks)" would first gather every deck id of
// the user.
const std::string& find_by_id_for_user_sql() {
  static const std::string sql = fmt::format(
      "SELECT {} FROM cards WHERE id = ?1 AND EXISTS (SELECT 1 FROM decks WHERE decks.id = cards.deck_id AND "
      "decks.user_id = ?2)",
      CARD_COLUMNS);
  return sql;
}

const std::string& insert_sql() {
  static const std::string sql = make_insert_sql();
  return sql;
}

constexpr std::string_view kUpdateSet =
    "UPDATE cards SET front_content = ?1, back_content = ?2, ease_factor = ?3, interval = ?4, "
    "repetitions = ?5, due_date = ?6, card_state = ?7, learning_step = ?8, due_timestamp = ?9, "
    "stability = ?10, difficulty = ?11, last_review = ?12, lapses = ?13, suspended = ?14, "
    "is_leech = ?15, flag = ?16, buried = ?17, bookmarked = ?18, updated_at = ?19 WHERE id = ?20 ";

const std::string& update_sql() {
  static const std::string sql = fmt::format("{}{}", kUpdateSet, owned_by_user(21));
  return sql;
}

constexpr std::string_view kUpdateCssSet =
    "UPDATE cards SET card_css = ?1, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?2 ";

constexpr std::string_view kUpdateScheduleSet =
    "UPDATE cards SET stability = ?1, difficulty = ?2, interval = ?3, due_date = ?4, due_timestamp = ?5, "
    "lapses = ?6, repetitions = ?7, card_state = ?8, last_review = ?9, "
    "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?10 ";

constexpr std::string_view kAutoUnbury =
    "UPDATE cards SET buried = 0 WHERE deck_id = ?1 AND buried = 1 AND due_date < ?2";

constexpr std::string_view kDeleteWhere = "DELETE FROM cards WHERE id = ?1 ";

}  // namespace

Result<std::optional<Card>> CardRepo::find_by_id(std::string_view card_id) const {
  auto st = conn_.prepare_cached(find_by_id_sql());
  if (!st) return fail(st.error());
  st->bind(1, card_id);
  return st->first<Card>(card_from_row);
}

Result<std::optional<Card>> CardRepo::find_by_id_for_user(std::string_view card_id,
                                                          std::string_view user_id) const {
  auto st = conn_.prepare_cached(find_by_id_for_user_sql());
  if (!st) return fail(st.error());
  st->bind(1, card_id).bind(2, user_id);
  return st->first<Card>(card_from_row);
}

Status CardRepo::create(const Card& card) const {
  auto st = conn_.prepare_cached(insert_sql());
  if (!st) return fail(st.error());
  st->bind(1, card.id)
      .bind(2, card.deck_id)
      .bind(3, card.front_content)
      .bind(4, card.back_content)
      .bind(5, card.card_type)
      .bind(6, card.ease_factor)
      .bind(7, card.interval)
      .bind(8, card.repetitions)
      .bind(9, card.due_date)
      .bind(10, card.note_id)
      .bind(11, card.template_index)
      .bind(12, card.card_state)
      .bind(13, card.learning_step)
      .bind(14, card.due_timestamp)
      .bind(15, card.stability)
      .bind(16, card.difficulty)
      .bind(17, card.last_review)
      .bind(18, card.lapses)
      .bind(19, card.suspended)
      .bind(20, card.is_leech)
      .bind(21, card.flag)
      .bind(22, card.buried)
      .bind(23, card.bookmarked)
      .bind(24, card.created_at)
      .bind(25, card.updated_at);
  return st->run();
}

Status CardRepo::update(const Card& card, std::string_view user_id) const {
  auto st = conn_.prepare_cached(update_sql());
  if (!st) return fail(st.error());
  st->bind(1, card.front_content)
      .bind(2, card.back_content)
      .bind(3, card.ease_factor)
      .bind(4, card.interval)
      .bind(5, card.repetitions)
      .bind(6, card.due_date)
      .bind(7, card.card_state)
      .bind(8, card.learning_step)
      .bind(9, card.due_timestamp)
      .bind(10, card.stability)
      .bind(11, card.difficulty)
      .bind(12, card.last_review)
      .bind(13, card.lapses)
      .bind(14, card.suspended)
      .bind(15, card.is_leech)
      .bind(16, card.flag)
      .bind(17, card.buried)
      .bind(18, card.bookmarked)
      .bind(19, card.updated_at)
      .bind(20, card.id)
      .bind(21, user_id);
  return st->run();
}

Status CardRepo::update_css(std::string_view card_id, std::string_view css, std::string_view user_id) const {
  auto st = conn_.prepare(fmt::format("{}{}", kUpdateCssSet, owned_by_user(3)));
  if (!st) return fail(st.error());
  st->bind(1, css).bind(2, card_id).bind(3, user_id);
  return st->run();
}

Status CardRepo::update_schedule(std::string_view card_id, const CardSchedule& schedule,
                                 std::string_view user_id) const {
  auto st = conn_.prepare(fmt::format("{}{}", kUpdateScheduleSet, owned_by_user(11)));
  if (!st) return fail(st.error());
  st->bind(1, schedule.stability)
      .bind(2, schedule.difficulty)
      .bind(3, schedule.interval)
      .bind(4, schedule.due_date)
      .bind(5, schedule.due_timestamp)
      .bind(6, schedule.lapses)
      .bind(7, schedule.repetitions)
      .bind(8, schedule.card_state)
      .bind(9, schedule.last_review)
      .bind(10, card_id)
      .bind(11, user_id);
  return st->run();
}

Result<uint64_t> CardRepo::auto_unbury(std::string_view deck_id, std::string_view today) const {
  auto st = conn_.prepare(kAutoUnbury);
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, today);
  if (auto status = st->run(); !status) return fail(status.error());
  return static_cast<uint64_t>(conn_.changes());
}

Status CardRepo::remove(std::string_view card_id, std::string_view user_id) const {
  auto st = conn_.prepare(fmt::format("{}{}", kDeleteWhere, owned_by_user(2)));
  if (!st) return fail(st.error());
  st->bind(1, card_id).bind(2, user_id);
  return st->run();
}

}  // namespace travik::store
