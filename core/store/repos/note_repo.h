// The notes table: the field values a card was made from.
#pragma once

#include "core/store/sqlite.h"
#include "core/store/types/note.h"

namespace travik::store {

class NoteRepo {
 public:
  explicit NoteRepo(Connection conn) : conn_(conn) {}

  // Absent created_at and updated_at are stored as NULL.
  Status create(const Note& note) const;
  // Makes `note_id` the note of a card that has none; a card that already
  // has a note, or no such card, is left as it is.
  Status link_card_without_note(std::string_view card_id, std::string_view note_id) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
