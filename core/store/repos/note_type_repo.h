// The note_types table: field and template definitions that notes and
// their cards were made from.
#pragma once

#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/note.h"

namespace travik::store {

class NoteTypeRepo {
 public:
  explicit NoteTypeRepo(Connection conn) : conn_(conn) {}

  // In the table's storage order; empty for a user without note types.
  Result<std::vector<NoteType>> find_all_by_user(std::string_view user_id) const;
  // Absent css, add_on_data and created_at are stored as NULL, not as the
  // column defaults.
  Status create(const NoteType& note_type) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
