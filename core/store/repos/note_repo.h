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

 private:
  Connection conn_;
};

}  // namespace travik::store
