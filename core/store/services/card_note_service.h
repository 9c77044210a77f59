// Gives a card made without a note (a card added one by one) a note of its
// own, so that what attaches to notes (tags) can attach to it.
#pragma once

#include <string>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::store {

class CardNoteService {
 public:
  explicit CardNoteService(Connection conn) : conn_(conn) {}

  // The card's note id. A card without one gets, in one transaction, a new
  // note of `user_id`'s first note type in the card's deck whose fields
  // hold the card's front and back. Fails when there is no such card or
  // the user has no note type.
  Result<std::string> ensure_note(std::string_view card_id, std::string_view user_id) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
