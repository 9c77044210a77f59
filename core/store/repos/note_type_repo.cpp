/*
 * Stores note types and reads them back, either all of a user's or the first one that matches a
 * given definition. Both reads select the same nine columns in the same order and share one row
 * mapper, so a column added to one has to be added to the other and to the mapper.
 */
#include "core/store/repos/note_type_repo.h"

namespace travik::store {

namespace {

constexpr std::string_view kFindAllNoteTypesByUser =
    "SELECT id, user_id, name, fields, card_templates, css, add_on_data, created_at, is_cloze\n"
    "FROM note_types WHERE user_id = ?1";

// The fields JSON is compared as text, so the same list written with different spacing is not a
// match. Ordering by rowid makes LIMIT 1 pick the same row each time when several are alike.
constexpr std::string_view kFindFirstAlike =
    "SELECT id, user_id, name, fields, card_templates, css, add_on_data, created_at, is_cloze\n"
    "FROM note_types WHERE user_id = ?1 AND name = ?2 AND is_cloze = ?3 AND fields = ?4\n"
    "ORDER BY rowid LIMIT 1";

constexpr std::string_view kCreateNoteType =
    "INSERT INTO note_types (id, user_id, name, fields, card_templates, css, add_on_data, created_at, is_cloze)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

// Columns are read by position, 0 to 8. is_cloze is stored as a number, and any value other than 0
// reads as true.
NoteType note_type_from_row(Row& row) {
  return NoteType{
      .id = row.text(0),
      .user_id = row.text(1),
      .name = row.text(2),
      .fields = row.text(3),
      .card_templates = row.text(4),
      .css = row.optional_text(5),
      .add_on_data = row.optional_blob(6),
      .created_at = row.optional_text(7),
      .is_cloze = row.int64(8) != 0,
  };
}

}  // namespace

Result<std::vector<NoteType>> NoteTypeRepo::find_all_by_user(std::string_view user_id) const {
  auto st = conn_.prepare(kFindAllNoteTypesByUser);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<NoteType>(note_type_from_row);
}

Result<std::optional<NoteType>> NoteTypeRepo::find_first_alike(std::string_view user_id, std::string_view name,
                                                               bool is_cloze, std::string_view fields) const {
  auto st = conn_.prepare(kFindFirstAlike);
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, name).bind(3, is_cloze).bind(4, fields);
  return st->first<NoteType>(note_type_from_row);
}

Status NoteTypeRepo::create(const NoteType& note_type) const {
  auto st = conn_.prepare(kCreateNoteType);
  if (!st) return fail(st.error());
  st->bind(1, note_type.id)
      .bind(2, note_type.user_id)
      .bind(3, note_type.name)
      .bind(4, note_type.fields)
      .bind(5, note_type.card_templates)
      .bind(6, note_type.css)
      .bind(7, note_type.add_on_data)
      .bind(8, note_type.created_at)
      .bind(9, note_type.is_cloze);
  return st->run();
}

}  // namespace travik::store
