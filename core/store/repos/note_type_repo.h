// The note_types table: field and template definitions that notes and
// their cards were made from.
#pragma once

#include <optional>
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
  // The user's earliest stored note type with exactly this name, kind and
  // fields JSON; nothing when there is none.
  Result<std::optional<NoteType>> find_first_alike(std::string_view user_id, std::string_view name, bool is_cloze,
                                                   std::string_view fields) const;
  // Absent css, add_on_data and created_at are stored as NULL, not as the
  // column defaults.
  Status create(const NoteType& note_type) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
