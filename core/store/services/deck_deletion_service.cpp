/*
 * Deletes a user's deck subtree in one transaction: rows that would block the delete go first,
 * notes with a card elsewhere are moved out, and the deck row is removed last. Each of the three
 * preparatory statements walks the tree again from the deck, so they need the deck rows still in
 * place. A failing step returns at once, and the uncommitted transaction is rolled back when it
 * goes out of scope.
 */
#include "core/store/services/deck_deletion_service.h"

#include "core/store/repos/deck_repo.h"

namespace travik::store {

namespace {

// The statements select the user's deck ?1 and every deck below it; UNION
// ends the walk on a cycle of parent links.
constexpr std::string_view kDeletePendingCards =
    "DELETE FROM ai_pending_cards WHERE deck_id IN ("
    " WITH RECURSIVE sub(id) AS ("
    "  SELECT id FROM decks WHERE id = ?1 AND user_id = ?2"
    "  UNION"
    "  SELECT d.id FROM decks d JOIN sub ON d.parent_id = sub.id"
    " ) SELECT id FROM sub)";

constexpr std::string_view kDeleteRemediationProposals =
    "DELETE FROM remediation_proposals WHERE deck_id IN ("
    " WITH RECURSIVE sub(id) AS ("
    "  SELECT id FROM decks WHERE id = ?1 AND user_id = ?2"
    "  UNION"
    "  SELECT d.id FROM decks d JOIN sub ON d.parent_id = sub.id"
    " ) SELECT id FROM sub)";

// A note of the subtree with a card outside it goes to that card's deck
// (the first card by template, then id, when there are several).
constexpr std::string_view kRehomeNotesWithCardsOutside =
    "WITH RECURSIVE sub(id) AS ("
    "  SELECT id FROM decks WHERE id = ?1 AND user_id = ?2"
    "  UNION"
    "  SELECT d.id FROM decks d JOIN sub ON d.parent_id = sub.id"
    ") UPDATE notes SET"
    "  deck_id = (SELECT c.deck_id FROM cards c WHERE c.note_id = notes.id AND c.deck_id NOT IN sub"
    "             ORDER BY c.template_index, c.id LIMIT 1),"
    "  updated_at = ?3"
    " WHERE deck_id IN sub"
    "  AND EXISTS (SELECT 1 FROM cards c WHERE c.note_id = notes.id AND c.deck_id NOT IN sub)";

}  // namespace

Status DeckDeletionService::delete_deck(std::string_view deck_id, std::string_view user_id,
                                        std::string_view now) const {
  auto tx = Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  if (auto done = run_for_subtree(kDeletePendingCards, deck_id, user_id); !done) return done;
  if (auto done = run_for_subtree(kDeleteRemediationProposals, deck_id, user_id); !done) return done;
  // Has to run before the removal, because the cascade from a note would reach its cards in
  // surviving decks. If deck A holds a note with cards in A and B, the note's deck_id becomes B
  // here, and removing A then takes only the card in A.
  if (auto done = keep_notes_of_cards_outside(deck_id, user_id, now); !done) return done;
  if (auto done = DeckRepo(conn_).remove(deck_id, user_id); !done) return done;
  return tx->commit();
}

Status DeckDeletionService::keep_notes_of_cards_outside(std::string_view deck_id, std::string_view user_id,
                                                        std::string_view now) const {
  auto st = conn_.prepare(kRehomeNotesWithCardsOutside);
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, user_id).bind(3, now);
  return st->run();
}

// `sql` must take the deck as ?1 and the user as ?2. For a deck of another user the walk starts
// empty, so nothing is deleted.
Status DeckDeletionService::run_for_subtree(std::string_view sql, std::string_view deck_id,
                                            std::string_view user_id) const {
  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, user_id);
  return st->run();
}

}  // namespace travik::store
