/*
 * Holds generated card drafts in an inbox per deck and user until they are edited, discarded or
 * turned into cards. Approval copies the selected drafts into cards and then empties the inbox of
 * that deck, in one transaction. create_card_in_own_deck bypasses the inbox and writes a card
 * directly. Deck ownership is tested inside the SQL, and where a missing deck must be an error the
 * code looks at the number of changed rows.
 */
#include "core/ai/store/ai_repo.h"
#include "core/ai/store/new_card_insert.h"
#include "core/ai/store/run_bound.h"
#include "core/ai/store/store_time.h"
#include "core/store/types/uuid.h"

namespace travik::ai {

namespace {

// Selects nothing unless the deck belongs to the card's user.
constexpr std::string_view kInsertPending =
    "INSERT INTO ai_pending_cards (id, user_id, deck_id, document_id, front_content, back_content, "
    "card_type, selected) SELECT ?1, ?2, d.id, ?4, ?5, ?6, ?7, ?8 FROM decks d WHERE d.id = ?3 AND d.user_id = ?2";

constexpr std::string_view kPendingOfDeck =
    "SELECT id, user_id, deck_id, document_id, front_content, back_content, card_type, selected "
    "FROM ai_pending_cards WHERE deck_id = ?1 AND user_id = ?2 ORDER BY created_at ASC, rowid ASC";

constexpr std::string_view kUpdatePending =
    "UPDATE ai_pending_cards SET front_content = ?1, back_content = ?2, selected = ?3 "
    "WHERE id = ?4 AND user_id = ?5";

constexpr std::string_view kDeletePending = "DELETE FROM ai_pending_cards WHERE id = ?1 AND user_id = ?2";

// Tests the user of the draft but not the owner of the deck, so users can discard their own drafts
// whoever the deck belongs to.
constexpr std::string_view kDeleteInbox = "DELETE FROM ai_pending_cards WHERE deck_id = ?1 AND user_id = ?2";

// Takes unselected drafts as well. The EXISTS test mirrors the join in kSelectedOfOwnDeck, so an
// inbox whose drafts could not be approved is not emptied either.
constexpr std::string_view kDeleteOwnInbox =
    "DELETE FROM ai_pending_cards WHERE deck_id = ?1 AND user_id = ?2 "
    "AND EXISTS (SELECT 1 FROM decks WHERE id = ?1 AND user_id = ?2)";

constexpr std::string_view kSelectedOfOwnDeck =
    "SELECT p.front_content, p.back_content, p.card_type FROM ai_pending_cards p "
    "JOIN decks d ON d.id = p.deck_id AND d.user_id = p.user_id "
    "WHERE p.deck_id = ?1 AND p.user_id = ?2 AND p.selected = 1";

// Inserts nothing unless the deck belongs to the user.
constexpr std::string_view kInsertCardOfOwnDeck =
    "INSERT INTO cards (id, deck_id, front_content, back_content, card_type, ease_factor, interval, "
    "repetitions, due_date, card_state, learning_step, due_timestamp, stability, difficulty, lapses, "
    "suspended, is_leech, flag, buried, bookmarked, created_at, updated_at) "
    "SELECT ?1, d.id, ?3, ?4, ?5, 2.5, 0, 0, ?6, 'new', 0, 0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, ?7, ?7 "
    "FROM decks d WHERE d.id = ?2 AND d.user_id = ?8";

struct DraftText {
  std::string front;
  std::string back;
  std::string card_type;
};

}  // namespace

Status AiRepo::save_pending_cards(const std::vector<PendingCard>& cards) const {
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  auto st = conn_.prepare(kInsertPending);
  if (!st) return fail(st.error());
  for (const PendingCard& card : cards) {
    st->bind(1, card.id).bind(2, card.user_id).bind(3, card.deck_id).bind(4, card.document_id);
    st->bind(5, card.front_content).bind(6, card.back_content).bind(7, card.card_type).bind(8, card.selected);
    if (auto done = st->run(); !done) return done;
    // An insert that selects no deck still succeeds, with zero rows, so the row count is what
    // reveals it. It has to be read before another statement changes it. If the third of five
    // cards names a foreign deck, the call returns here and the commit is not reached for the
    // first two either.
    if (conn_.changes() == 0) return fail(TravikError::not_found("Deck", card.deck_id));
    st->reset();
  }
  return tx->commit();
}

Result<std::vector<PendingCard>> AiRepo::get_pending_cards(std::string_view deck_id, std::string_view user_id) const {
  auto st = conn_.prepare(kPendingOfDeck);
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, user_id);
  return st->collect<PendingCard>([](store::Row& row) {
    // The fourth column may be null: delete_document clears it on drafts that outlive their
    // document.
    return PendingCard{row.text(0), row.text(1), row.text(2), row.optional_text(3),
                       row.text(4), row.text(5), row.text(6), row.int64(7) != 0};
  });
}

Status AiRepo::update_pending_card(std::string_view id, std::string_view user_id, std::string_view front_content,
                                   std::string_view back_content, bool selected) const {
  auto st = conn_.prepare(kUpdatePending);
  if (!st) return fail(st.error());
  // The new values take the first parameters and the keys the last, unlike the delete statements.
  // An id that matches no draft of this user changes no row and is not reported as NotFound.
  st->bind(1, front_content).bind(2, back_content).bind(3, selected).bind(4, id).bind(5, user_id);
  return st->run();
}

Status AiRepo::delete_pending_card(std::string_view id, std::string_view user_id) const {
  return run_bound(conn_, kDeletePending, id, user_id);
}

Status AiRepo::delete_all_pending_cards(std::string_view deck_id, std::string_view user_id) const {
  return run_bound(conn_, kDeleteInbox, deck_id, user_id);
}

// A deck that is unknown or not the user's gives no drafts, so nothing is inserted or deleted and
// the result is 0, not NotFound.
Result<std::int32_t> AiRepo::approve_pending_cards(std::string_view deck_id, std::string_view user_id,
                                                   const CivilDateTime& now) const {
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  auto select = conn_.prepare(kSelectedOfOwnDeck);
  if (!select) return fail(select.error());
  select->bind(1, deck_id).bind(2, user_id);
  // The drafts are read into memory before anything is written, so they remain available after
  // their rows are deleted and their number can serve as the result.
  auto drafts = select->collect<DraftText>([](store::Row& row) {
    return DraftText{row.text(0), row.text(1), row.text(2)};
  });
  if (!drafts) return fail(drafts.error());

  // Due today (a calendar day, as every card's due date); created and
  // updated in the canonical time form that last-write-wins compares.
  const std::string due_day = format_date(now.date);
  const std::string stamp = format_canonical(now);
  auto insert = conn_.prepare(kInsertCard);
  if (!insert) return fail(insert.error());
  // Each card gets a new id, not the id of its draft, while the whole batch shares one due day and
  // one time stamp.
  for (const DraftText& draft : *drafts) {
    insert->bind(1, new_uuid_v4()).bind(2, deck_id).bind(3, draft.front).bind(4, draft.back);
    insert->bind(5, draft.card_type).bind(6, due_day).bind(7, stamp);
    if (auto done = insert->run(); !done) return fail(done.error());
    insert->reset();
  }
  // Must follow the reading of the drafts, as it removes the selected rows too. With five drafts
  // of which three are selected, three cards are made, all five drafts go and the result is 3.
  if (auto done = run_bound(conn_, kDeleteOwnInbox, deck_id, user_id); !done) return fail(done.error());
  if (auto done = tx->commit(); !done) return fail(done.error());
  return static_cast<std::int32_t>(drafts->size());
}

Result<std::string> AiRepo::create_card_in_own_deck(std::string_view deck_id, std::string_view user_id,
                                                    std::string_view front, std::string_view back,
                                                    std::string_view card_type, const CivilDateTime& now) const {
  const std::string due_day = format_date(now.date);
  const std::string stamp = format_canonical(now);
  const std::string id = new_uuid_v4();
  // A single INSERT ... SELECT both tests the owner of the deck and writes the card, so no
  // separate lookup or explicit transaction is needed.
  auto insert = conn_.prepare(kInsertCardOfOwnDeck);
  if (!insert) return fail(insert.error());
  insert->bind(1, id).bind(2, deck_id).bind(3, front).bind(4, back);
  insert->bind(5, card_type).bind(6, due_day).bind(7, stamp).bind(8, user_id);
  if (auto done = insert->run(); !done) return fail(done.error());
  // Zero rows means that no deck has this id and this user together. An unknown deck and a foreign
  // one therefore give the same error.
  if (conn_.changes() == 0) return fail(TravikError::not_found("Deck", std::string(deck_id)));
  return id;
}

}  // namespace travik::ai
