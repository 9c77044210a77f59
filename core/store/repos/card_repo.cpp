/*
 * Reads, inserts, updates and deletes single cards, inserts batches, and unburies a deck's overdue
 * cards. Each operation prepares its SQL, hands back a prepare error unchanged, binds by position
 * and runs. Texts kept in function statics go through prepare_cached; the others are formatted or
 * passed per call to plain prepare. Updates and deletes of one card append an ownership test to
 * their WHERE clause, so a card in another user's deck is simply not matched. Parameter numbers in
 * the SQL and in the bind calls are tied only by position and have to change together.
 */
#include "core/store/repos/card_repo.h"

#include <fmt/format.h>

#include <array>

#include "core/store/repos/card_row.h"
#include "core/store/repos/values_rows.h"

namespace travik::store {

namespace {

// Cards belong to a user through their deck. Checked through the card's own
// deck, one primary-key lookup, where "deck_id IN (the user's decks)" would
// first gather every deck id of the user for a statement about one card.
constexpr std::string_view kOwnedByUser =
    "AND EXISTS (SELECT 1 FROM decks WHERE decks.id = cards.deck_id AND decks.user_id = ?{})";

// The parameter is the number after the last one in the statement's prefix: a prefix ending in
// "WHERE id = ?20 " takes 21, which gives "decks.user_id = ?21". The prefixes end in a space
// because this clause starts directly with AND.
std::string owned_by_user(int parameter) { return fmt::format(fmt::runtime(kOwnedByUser), parameter); }

std::string make_insert_sql(std::size_t rows) {
  return fmt::format("INSERT INTO cards ({}) VALUES {}", CARD_COLUMNS, values_rows(rows, CARD_COLUMN_NAMES.size()));
}

// Binds the card's 25 columns from parameter `first` on. The texts are
// borrowed: `card` outlives the statement's run in every caller.
void bind_card(Statement& st, int first, const Card& card) {
  // Position alone ties a value to its column. The offsets run from 0 for id to 24 for updated_at,
  // the same order in which card_from_row reads them, so a new or moved column has to change in
  // both places and in the shared column list.
  st.bind_borrowed(first, card.id)
      .bind_borrowed(first + 1, card.deck_id)
      .bind_borrowed(first + 2, card.front_content)
      .bind_borrowed(first + 3, card.back_content)
      .bind_borrowed(first + 4, card.card_type)
      .bind(first + 5, card.ease_factor)
      .bind(first + 6, card.interval)
      .bind(first + 7, card.repetitions)
      .bind_borrowed(first + 8, card.due_date)
      .bind_borrowed(first + 9, card.note_id)
      .bind(first + 10, card.template_index)
      .bind_borrowed(first + 11, card.card_state)
      .bind(first + 12, card.learning_step)
      .bind_borrowed(first + 13, card.due_timestamp)
      .bind(first + 14, card.stability)
      .bind(first + 15, card.difficulty)
      .bind_borrowed(first + 16, card.last_review)
      .bind(first + 17, card.lapses)
      .bind(first + 18, card.suspended)
      .bind(first + 19, card.is_leech)
      .bind(first + 20, card.flag)
      .bind(first + 21, card.buried)
      .bind(first + 22, card.bookmarked)
      .bind_borrowed(first + 23, card.created_at)
      .bind_borrowed(first + 24, card.updated_at);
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

// The same text as insert_sql(1), so create() and a create_many() of one card use the same cache
// key, while create() alone never builds the batch texts.
const std::string& insert_sql() {
  static const std::string sql = make_insert_sql(1);
  return sql;
}

// The text of an insert of 1 to kMaxCardsPerInsert rows, built once: a bulk
// write asks for it for every batch.
const std::string& insert_sql(std::size_t rows) {
  // One slot more than the largest batch, so that the index is the row count itself; slot 0 stays
  // an empty string. The first call builds all 64 texts, later calls only index.
  static const auto texts = [] {
    std::array<std::string, CardRepo::kMaxCardsPerInsert + 1> all;
    for (std::size_t n = 1; n < all.size(); ++n) all[n] = make_insert_sql(n);
    return all;
  }();
  // The index is not checked here: create_many has already turned away 0 and anything above
  // kMaxCardsPerInsert.
  return texts[rows];
}

// SQLite fires an UPDATE OF trigger when a column is named in the SET list, even if its value
// stays the same, so each update through this text that matches a card also costs a full-text
// rewrite. Writes that leave the content alone have their own statements below.
constexpr std::string_view kUpdateSet =
    "UPDATE cards SET front_content = ?1, back_content = ?2, ease_factor = ?3, interval = ?4, "
    "repetitions = ?5, due_date = ?6, card_state = ?7, learning_step = ?8, due_timestamp = ?9, "
    "stability = ?10, difficulty = ?11, last_review = ?12, lapses = ?13, suspended = ?14, "
    "is_leech = ?15, flag = ?16, buried = ?17, bookmarked = ?18, updated_at = ?19 WHERE id = ?20 ";

const std::string& update_sql() {
  static const std::string sql = fmt::format("{}{}", kUpdateSet, owned_by_user(21));
  return sql;
}

// The columns an answer changes; front and back stay out of the SET list, so
// the full-text update trigger (AFTER UPDATE OF front_content, back_content)
// does not fire.
constexpr std::string_view kUpdateAnswerSet =
    "UPDATE cards SET ease_factor = ?1, interval = ?2, repetitions = ?3, due_date = ?4, card_state = ?5, "
    "learning_step = ?6, due_timestamp = ?7, stability = ?8, difficulty = ?9, last_review = ?10, lapses = ?11, "
    "suspended = ?12, is_leech = ?13, updated_at = ?14 WHERE id = ?15 ";

const std::string& update_answer_sql() {
  static const std::string sql = fmt::format("{}{}", kUpdateAnswerSet, owned_by_user(16));
  return sql;
}

// card_css is not among the 25 columns that bind_card writes and card_from_row reads, so saving a
// whole card leaves the style sheet untouched.
constexpr std::string_view kUpdateCssSet = "UPDATE cards SET card_css = ?1, updated_at = ?2 WHERE id = ?3 ";

// Numbered in the field order of CardSchedule, which differs from kUpdateAnswerSet: stability is
// ?1 here and ?8 there.
constexpr std::string_view kUpdateScheduleSet =
    "UPDATE cards SET stability = ?1, difficulty = ?2, interval = ?3, due_date = ?4, due_timestamp = ?5, "
    "lapses = ?6, repetitions = ?7, card_state = ?8, last_review = ?9, "
    "updated_at = ?10 WHERE id = ?11 ";

// Days compare as text, which matches calendar order for "YYYY-MM-DD". A card due today stays
// buried, and so does one without a due day, since a comparison with NULL is never true. Testing
// buried = 1 keeps cards that were not buried out of the change count.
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

Result<std::optional<Card>> CardRepo::find_by_id_for_user(std::string_view card_id, std::string_view user_id) const {
  auto st = conn_.prepare_cached(find_by_id_for_user_sql());
  if (!st) return fail(st.error());
  st->bind(1, card_id).bind(2, user_id);
  return st->first<Card>(card_from_row);
}

Status CardRepo::create(const Card& card) const {
  auto st = conn_.prepare_cached(insert_sql());
  if (!st) return fail(st.error());
  // The borrowed texts need only last until run() below, and the caller's card outlives this call.
  bind_card(*st, 1, card);
  return st->run();
}

Status CardRepo::create_many(std::span<const Card> cards) const {
  // An INSERT needs at least one row of values, so an empty batch succeeds without touching the
  // database.
  if (cards.empty()) return {};
  // This limit also guards the array index in insert_sql(rows). A larger batch is refused, not
  // split, because several statements would lose the all-or-nothing result.
  if (cards.size() > kMaxCardsPerInsert) {
    return fail(TravikError::invalid_input(
        fmt::format("Too many cards for one insert: {} (at most {})", cards.size(), kMaxCardsPerInsert)));
  }
  auto st = conn_.prepare_cached(insert_sql(cards.size()));
  if (!st) return fail(st.error());
  const auto columns = static_cast<int>(CARD_COLUMN_NAMES.size());
  // With 25 columns, card 0 takes parameters 1 to 25, card 1 starts at 26, and the last card of a
  // full batch takes 1576 to 1600.
  for (std::size_t i = 0; i < cards.size(); ++i) bind_card(*st, static_cast<int>(i) * columns + 1, cards[i]);
  return st->run();
}

Status CardRepo::update(const Card& card, std::string_view user_id) const {
  auto st = conn_.prepare_cached(update_sql());
  if (!st) return fail(st.error());
  // These numbers follow kUpdateSet and not the offsets of bind_card: ease_factor is 3 here but
  // the sixth value of an insert. The id and the user come last because they belong to the WHERE
  // clause.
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

Status CardRepo::update_answer(const Card& card, std::string_view user_id) const {
  auto st = conn_.prepare_cached(update_answer_sql());
  if (!st) return fail(st.error());
  // Buried, flag and bookmarked have no place here, so a stale copy of them in the record cannot
  // overwrite the stored marks.
  st->bind(1, card.ease_factor)
      .bind(2, card.interval)
      .bind(3, card.repetitions)
      .bind(4, card.due_date)
      .bind(5, card.card_state)
      .bind(6, card.learning_step)
      .bind(7, card.due_timestamp)
      .bind(8, card.stability)
      .bind(9, card.difficulty)
      .bind(10, card.last_review)
      .bind(11, card.lapses)
      .bind(12, card.suspended)
      .bind(13, card.is_leech)
      .bind(14, card.updated_at)
      .bind(15, card.id)
      .bind(16, user_id);
  return st->run();
}

Status CardRepo::update_css(std::string_view card_id, std::string_view css, std::string_view user_id,
                            std::string_view now) const {
  auto st = conn_.prepare(fmt::format("{}{}", kUpdateCssSet, owned_by_user(4)));
  if (!st) return fail(st.error());
  st->bind(1, css).bind(2, now).bind(3, card_id).bind(4, user_id);
  return st->run();
}

Status CardRepo::update_schedule(std::string_view card_id, const CardSchedule& schedule, std::string_view user_id,
                                 std::string_view now) const {
  auto st = conn_.prepare(fmt::format("{}{}", kUpdateScheduleSet, owned_by_user(12)));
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
      .bind(10, now)
      .bind(11, card_id)
      .bind(12, user_id);
  return st->run();
}

Result<uint64_t> CardRepo::auto_unbury(std::string_view deck_id, std::string_view today) const {
  auto st = conn_.prepare(kAutoUnbury);
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, today);
  // The change count belongs to the connection, not to this statement. It is read directly after a
  // successful run, before another write can replace it; after a failed run it could still
  // describe an earlier one.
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
