#include "core/store/services/card_note_service.h"

#include <nlohmann/json.hpp>

#include "core/store/repos/card_repo.h"
#include "core/store/repos/note_repo.h"
#include "core/store/repos/note_type_repo.h"
#include "core/store/types/uuid.h"

namespace travik::store {

Result<std::string> CardNoteService::ensure_note(std::string_view card_id, std::string_view user_id) const {
  auto tx = Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  auto card = CardRepo(conn_).find_by_id(card_id);
  if (!card) return fail(card.error());
  if (!*card) return fail(TravikError::not_found("Card", std::string(card_id)));
  if ((*card)->note_id && !(*card)->note_id->empty()) return *(*card)->note_id;

  auto types = NoteTypeRepo(conn_).find_all_by_user(user_id);
  if (!types) return fail(types.error());
  if (types->empty()) return fail(TravikError::invalid_input("Tags need a note type, and there is none yet"));

  const nlohmann::json fields = {{"Front", (*card)->front_content}, {"Back", (*card)->back_content}};
  Note note{.id = new_uuid_v4(),
            .note_type_id = types->front().id,
            .deck_id = (*card)->deck_id,
            .field_values = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            .raw_flds = "",
            .created_at = std::nullopt,
            .updated_at = std::nullopt};
  NoteRepo notes(conn_);
  if (auto created = notes.create(note); !created) return fail(created.error());
  if (auto linked = notes.link_card_without_note(card_id, note.id); !linked) return fail(linked.error());
  if (auto committed = tx->commit(); !committed) return fail(committed.error());
  return note.id;
}

}  // namespace travik::store
