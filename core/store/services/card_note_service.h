// Gives a card made without a note (a card added one by one) a note of its
// own, so that what attaches to notes (tags) can attach to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"

namespace travik::store {

class CardNoteService {
 public:
  explicit CardNoteService(Connection conn) : conn_(conn) {}

  // The card's note id. A card without one gets, in one transaction, a new
  // note in the card's deck of `user_id`'s built-in note type of the card's
  // kind (Travik Cloze for a cloze card, else Travik Basic; made at `now`
  // when the user has none yet), its two fields holding the card's front
  // and back. Fails only when there is no such card or the store fails.
  Result<std::string> ensure_note(std::string_view card_id, std::string_view user_id, std::string_view now) const;
  // The same for many cards in one transaction; ids of no card are skipped.
  Status ensure_notes(const std::vector<std::string>& card_ids, std::string_view user_id, std::string_view now) const;

 private:
  // The note of a card that has none; runs inside the caller's transaction.
  Result<std::string> make_note(const Card& card, std::string_view user_id, std::string_view now) const;

  Connection conn_;
};

}  // namespace travik::store
