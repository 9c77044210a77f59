/*
 * Inserts notes and attaches a note to a card that has none, with each method binding its values
 * by number to one fixed statement.
 */
#include "core/store/repos/note_repo.h"

namespace travik::store {

namespace {

constexpr std::string_view kCreateNote =
    "INSERT INTO notes (id, note_type_id, deck_id, field_values, raw_flds, created_at, updated_at)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// The NULL test is part of the UPDATE itself, so no separate read is needed first and a repeated
// call cannot replace the note set by an earlier one.
constexpr std::string_view kLinkCard = "UPDATE cards SET note_id = ?2 WHERE id = ?1 AND note_id IS NULL";

}  // namespace

Status NoteRepo::create(const Note& note) const {
  // An import runs this once per note; the statement is kept rather than
  // compiled each time.
  auto st = conn_.prepare_cached(kCreateNote);
  if (!st) return fail(st.error());
  st->bind(1, note.id)
      .bind(2, note.note_type_id)
      .bind(3, note.deck_id)
      .bind(4, note.field_values)
      .bind(5, note.raw_flds)
      .bind(6, note.created_at)
      .bind(7, note.updated_at);
  return st->run();
}

Status NoteRepo::link_card_without_note(std::string_view card_id, std::string_view note_id) const {
  auto st = conn_.prepare(kLinkCard);
  if (!st) return fail(st.error());
  st->bind(1, card_id).bind(2, note_id);
  return st->run();
}

}  // namespace travik::store
