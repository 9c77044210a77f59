// Deletes a deck with its whole subtree. The schema cascades from a deck
// into its sub-decks, notes and cards, but drafted cards waiting for
// approval and lapse-remediation proposals refer to their deck without a
// cascading key and would refuse the delete; they go first, in the same
// transaction, so the deck and its drafts leave together or not at all.
//
// A note is filed under one deck while its cards may live in others (one
// card of a forward-and-reverse pair moved, or moved by a pulled sync row).
// The note cascades with its deck and every card of the note cascades with
// it, so a note filed in the subtree that still has a card outside it is
// first moved to the deck of one of those cards: a deletion only ever takes
// the cards that lie in the deleted decks.
#pragma once

#include <string_view>

#include "core/store/sqlite.h"

namespace travik::store {

class DeckDeletionService {
 public:
  explicit DeckDeletionService(Connection conn) : conn_(conn) {}

  // Deletes the user's deck, every deck below it and everything that hangs
  // on them; cards outside the subtree survive with their notes. A deck id
  // the user does not have changes nothing. Opens its own transaction: do
  // not call it inside another. A note moved to another deck is stamped
  // with `now` (canonical text, "YYYY-MM-DDTHH:MM:SS.mmmZ").
  Status delete_deck(std::string_view deck_id, std::string_view user_id, std::string_view now) const;

  // The first step of delete_deck on its own, for code that deletes a deck
  // by other means (a deletion pulled by the sync): moves every note filed
  // in the subtree of the user's deck that has a card outside the subtree
  // to the deck of one of those cards. Run it in the transaction that
  // deletes the deck. Each note moved is stamped with `now`.
  Status keep_notes_of_cards_outside(std::string_view deck_id, std::string_view user_id, std::string_view now) const;

 private:
  Status run_for_subtree(std::string_view sql, std::string_view deck_id, std::string_view user_id) const;

  Connection conn_;
};

}  // namespace travik::store
