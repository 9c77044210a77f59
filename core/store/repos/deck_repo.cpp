/*
 * Reads and writes rows of the decks table for DeckRepo, plus two queries that go beyond single
 * rows: the walk down the parent links and the per-deck dashboard rollup. Each method prepares its
 * statement, returns the error if that fails, binds the numbered parameters and then lets the
 * statement produce the result. Whole decks come back through one mapper that reads columns by
 * position, so the select lists and the mapper have to change together. The dashboard read steps
 * through its rows by hand, because it derives two more figures from each row before storing it.
 */
#include "core/store/repos/deck_repo.h"

#include <algorithm>
#include <cmath>

namespace travik::store {

namespace {

// deck_from_row reads these eight columns as 0 to 7, and kFindAllByUser has to list them in the
// same order.
constexpr std::string_view kFindById =
    "SELECT id, user_id, name, description, share_code, parent_id, created_at, updated_at "
    "FROM decks WHERE id = ?1";

constexpr std::string_view kFindAllByUser =
    "SELECT id, user_id, name, description, share_code, parent_id, created_at, updated_at "
    "FROM decks WHERE user_id = ?1";

constexpr std::string_view kCreate =
    "INSERT INTO decks (id, user_id, name, description, share_code, parent_id, created_at, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// The owner is part of the condition, so a deck id paired with another user's id changes nothing.
// user_id and created_at are not in the SET list and keep their stored values.
constexpr std::string_view kUpdate =
    "UPDATE decks SET name = ?1, description = ?2, share_code = ?3, parent_id = ?4, updated_at = ?5 "
    "WHERE id = ?6 AND user_id = ?7";

constexpr std::string_view kDelete = "DELETE FROM decks WHERE id = ?1 AND user_id = ?2";

// UNION (not UNION ALL) drops ids already collected, which ends the walk on
// a cycle of parent links.
constexpr std::string_view kDescendantIds =
    "WITH RECURSIVE sub(id) AS ("
    " SELECT id FROM decks WHERE id = ?1"
    " UNION"
    " SELECT d.id FROM decks d JOIN sub ON d.parent_id = sub.id"
    ") SELECT id FROM sub";

// One statement for all decks of a user. The inner query walks
// idx_cards_dashboard in index order and folds each deck's cards into one
// row per (state, suspended, buried), counting the due ones; the outer query
// sums those few rows per deck. This gives the same figures as summing over
// every card in the deck-card join, with far fewer per-card evaluations.
// review_count and review_pool are taken over the same active (neither
// suspended nor buried) cards, so a suspended review card cannot lift a
// deck's mastery.
constexpr std::string_view kDashboardCounts =
    "SELECT d.id,"
    " COALESCE(SUM(g.n), 0),"
    " COALESCE(SUM(CASE WHEN g.card_state != 'new' AND g.suspended = 0 AND g.buried = 0"
    "   THEN g.due ELSE 0 END), 0),"
    " COALESCE(SUM(CASE WHEN g.card_state = 'new' AND g.suspended = 0 AND g.buried = 0"
    "   THEN g.n ELSE 0 END), 0),"
    " COALESCE(SUM(CASE WHEN g.card_state IN ('learning', 'relearning') THEN g.n ELSE 0 END), 0),"
    " COALESCE(SUM(CASE WHEN g.card_state = 'review' AND g.suspended = 0 AND g.buried = 0"
    "   THEN g.n ELSE 0 END), 0),"
    " COALESCE(SUM(CASE WHEN g.card_state != 'new' AND g.suspended = 0 AND g.buried = 0"
    "   THEN g.n ELSE 0 END), 0),"
    " COALESCE(SUM(CASE WHEN g.card_state = 'review' AND g.suspended = 0 AND g.buried = 0"
    "   THEN g.due ELSE 0 END), 0)"
    " FROM decks d LEFT JOIN ("
    "   SELECT c.deck_id AS deck_id, c.card_state AS card_state, c.suspended AS suspended,"
    "     c.buried AS buried, COUNT(*) AS n,"
    "     SUM(c.due_date IS NOT NULL AND c.due_date < date(?2, '+1 day')) AS due"
    "   FROM cards c"
    "   WHERE c.deck_id IN (SELECT id FROM decks WHERE user_id = ?1)"
    "   GROUP BY c.deck_id, c.card_state, c.suspended, c.buried"
    " ) g ON g.deck_id = d.id"
    " WHERE d.user_id = ?1"
    " GROUP BY d.id";

constexpr std::string_view kGetDeckGoal = "SELECT target_date, target_retention FROM decks WHERE id = ?1";

// updated_at is left out, so setting a goal does not move the deck's modification time.
constexpr std::string_view kSetDeckGoal =
    "UPDATE decks SET target_date = ?1, target_retention = ?2 WHERE id = ?3 AND user_id = ?4";

// Positions follow the select lists of kFindById and kFindAllByUser. The first three columns are
// read as required text, the other five may be NULL and become absent values.
Deck deck_from_row(Row& row) {
  return Deck{
      .id = row.text(0),
      .user_id = row.text(1),
      .name = row.text(2),
      .description = row.optional_text(3),
      .share_code = row.optional_text(4),
      .parent_id = row.optional_text(5),
      .created_at = row.optional_text(6),
      .updated_at = row.optional_text(7),
  };
}

// 15 seconds per due card, rounded up to whole minutes.
int32_t estimated_minutes(int32_t due_count) {
  // The division is done in double so that the remainder reaches ceil: 5 due cards are 75 seconds,
  // 1.25 minutes, and give 2. No due cards give 0.
  return static_cast<int32_t>(std::ceil(static_cast<double>(due_count) * 15.0 / 60.0));
}

double mastery_percent(int32_t review_count, int32_t review_pool) {
  // An empty pool would divide zero by zero and yield NaN, so a deck without active non-new cards
  // counts as 0 percent.
  if (review_pool == 0) return 0.0;
  // With 3 cards in review out of a pool of 4 the share is 75.0.
  double share = static_cast<double>(review_count) / static_cast<double>(review_pool) * 100.0;
  return std::clamp(share, 0.0, 100.0);
}

}  // namespace

Result<std::optional<Deck>> DeckRepo::find_by_id(std::string_view deck_id) const {
  auto st = conn_.prepare(kFindById);
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  return st->first<Deck>(deck_from_row);
}

Result<std::vector<Deck>> DeckRepo::find_all_by_user(std::string_view user_id) const {
  auto st = conn_.prepare(kFindAllByUser);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<Deck>(deck_from_row);
}

Status DeckRepo::create(const Deck& deck) const {
  auto st = conn_.prepare(kCreate);
  if (!st) return fail(st.error());
  st->bind(1, deck.id)
      .bind(2, deck.user_id)
      .bind(3, deck.name)
      .bind(4, deck.description)
      .bind(5, deck.share_code)
      .bind(6, deck.parent_id)
      .bind(7, deck.created_at)
      .bind(8, deck.updated_at);
  return st->run();
}

Status DeckRepo::update(const Deck& deck) const {
  auto st = conn_.prepare(kUpdate);
  if (!st) return fail(st.error());
  st->bind(1, deck.name)
      .bind(2, deck.description)
      .bind(3, deck.share_code)
      .bind(4, deck.parent_id)
      .bind(5, deck.updated_at)
      .bind(6, deck.id)
      .bind(7, deck.user_id);
  return st->run();
}

// Both ids have to match for the row to go, so a caller cannot delete a deck by its id alone.
Status DeckRepo::remove(std::string_view deck_id, std::string_view user_id) const {
  auto st = conn_.prepare(kDelete);
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, user_id);
  return st->run();
}

Result<std::vector<std::string>> DeckRepo::descendant_ids(std::string_view deck_id) const {
  auto st = conn_.prepare(kDescendantIds);
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  // The walk starts from the deck itself, so for A with child B and grandchild C the list holds
  // all three ids.
  return st->collect<std::string>([](Row& row) { return row.text(0); });
}

Result<std::unordered_map<std::string, DeckDashboardCounts>> DeckRepo::dashboard_counts_for_user(
    std::string_view user_id, std::string_view today) const {
  auto st = conn_.prepare(kDashboardCounts);
  if (!st) return fail(st.error());
  // The user id is bound once but used twice, to pick the cards and to pick the decks. `today`
  // becomes an exclusive bound one day later: for "2024-05-10" the query tests due_date <
  // '2024-05-11', so a due_date that also carries a time on the 10th still counts as due.
  st->bind(1, user_id).bind(2, today);

  std::unordered_map<std::string, DeckDashboardCounts> counts;
  for (;;) {
    auto more = st->step();
    if (!more) return fail(more.error());
    // The end of the rows is the one successful way out. Decks without cards are in the map too,
    // since the LEFT JOIN keeps them and COALESCE turns their missing sums into 0.
    if (!*more) return counts;
    Row row = st->row();
    std::string deck_id = row.text(0);
    // Column 7 is read here out of sequence because review_due_count comes last in the select
    // list. Columns 5 and 6 are not stored, they only feed the mastery figure below.
    DeckDashboardCounts deck{
        .card_count = row.int32(1),
        .due_count = row.int32(2),
        .new_count = row.int32(3),
        .learning_count = row.int32(4),
        .review_due_count = row.int32(7),
    };
    int32_t review_count = row.int32(5);
    int32_t review_pool = row.int32(6);
    // A value of the wrong kind is recorded on the row rather than reported by the getter, so the
    // status is asked after the last read and before any figure is used. One bad row fails the
    // whole call and the counts gathered so far are dropped.
    if (auto status = st->row_status(row); !status) return fail(status.error());
    deck.est_minutes = estimated_minutes(deck.due_count);
    deck.mastery_pct = mastery_percent(review_count, review_pool);
    // The query groups by deck id, so no id comes up twice and nothing is overwritten here.
    counts.insert_or_assign(std::move(deck_id), deck);
  }
}

Result<std::optional<DeckGoal>> DeckRepo::get_deck_goal(std::string_view deck_id) const {
  auto st = conn_.prepare(kGetDeckGoal);
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  return st->first<DeckGoal>(
      [](Row& row) { return DeckGoal{.target_date = row.optional_text(0), .target_retention = row.optional_real(1)}; });
}

Status DeckRepo::set_deck_goal(std::string_view deck_id, std::string_view user_id,
                               std::optional<std::string> target_date, std::optional<double> target_retention) const {
  auto st = conn_.prepare(kSetDeckGoal);
  if (!st) return fail(st.error());
  // An absent date or retention is bound as NULL, so passing two absent values clears the goal.
  st->bind(1, target_date).bind(2, target_retention).bind(3, deck_id).bind(4, user_id);
  return st->run();
}

}  // namespace travik::store
