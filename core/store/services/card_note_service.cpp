/*
 * Gives cards that lack a note one of their own and returns its id. Both public calls open the
 * transaction first and read the card inside it, then hand it to make_note, which ensures the note
 * type, creates the note and links it to the card. The commit comes last, so an error on the way
 * returns without reaching it.
 */
#include "core/store/services/card_note_service.h"

#include <nlohmann/json.hpp>

#include "core/store/repos/card_repo.h"
#include "core/store/repos/note_repo.h"
#include "core/store/services/builtin_note_types.h"
#include "core/store/types/uuid.h"

namespace travik::store {

namespace {

// The first two field names of a built-in note type: the card's front goes
// into the first, its back into the second.
std::pair<std::string, std::string> first_two_fields(BuiltinNoteType type) {
  // Parsing and at() throw instead of returning a Result, so the shape must be valid JSON with at
  // least two named fields.
  const auto fields = nlohmann::json::parse(builtin_shape(type).fields);
  return {fields.at(0).at("name").get<std::string>(), fields.at(1).at("name").get<std::string>()};
}

}  // namespace

Result<std::string> CardNoteService::ensure_note(std::string_view card_id, std::string_view user_id,
                                                 std::string_view now) const {
  auto tx = Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  auto card = CardRepo(conn_).find_by_id(card_id);
  if (!card) return fail(card.error());
  if (!*card) return fail(TravikError::not_found("Card", std::string(card_id)));
  // Nothing has been written yet, so this returns without a commit. An empty note id counts as
  // none.
  if ((*card)->note_id && !(*card)->note_id->empty()) return *(*card)->note_id;

  auto note_id = make_note(**card, user_id, now);
  if (!note_id) return fail(note_id.error());
  if (auto committed = tx->commit(); !committed) return fail(committed.error());
  return note_id;
}

Status CardNoteService::ensure_notes(const std::vector<std::string>& card_ids, std::string_view user_id,
                                     std::string_view now) const {
  auto tx = Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  CardRepo cards(conn_);
  for (const auto& card_id : card_ids) {
    auto card = cards.find_by_id(card_id);
    if (!card) return fail(card.error());
    // The card is looked up inside the loop, so an id listed twice is read afresh the second time.
    if (!*card || ((*card)->note_id && !(*card)->note_id->empty())) continue;
    // One failure ends the batch before the commit that covers the earlier cards too.
    if (auto made = make_note(**card, user_id, now); !made) return fail(made.error());
  }
  return tx->commit();
}

Result<std::string> CardNoteService::make_note(const Card& card, std::string_view user_id, std::string_view now) const {
  const BuiltinNoteType kind = card.card_type == "cloze" ? BuiltinNoteType::cloze : BuiltinNoteType::basic;
  auto note_type_id = BuiltinNoteTypes(conn_).ensure(user_id, kind, now);
  if (!note_type_id) return fail(note_type_id.error());

  const auto [front_field, back_field] = first_two_fields(kind);
  // Two pairs that each start with a string become a JSON object keyed by field name.
  const nlohmann::json fields = {{front_field, card.front_content}, {back_field, card.back_content}};
  // The dump is compact, and invalid UTF-8 in the card's text is replaced, where the default
  // handler would throw.
  Note note{.id = new_uuid_v4(),
            .note_type_id = *note_type_id,
            .deck_id = card.deck_id,
            .field_values = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            .raw_flds = "",
            .created_at = std::nullopt,
            .updated_at = std::nullopt};
  NoteRepo notes(conn_);
  if (auto created = notes.create(note); !created) return fail(created.error());
  if (auto linked = notes.link_card_without_note(card.id, note.id); !linked) return fail(linked.error());
  return note.id;
}

}  // namespace travik::store
