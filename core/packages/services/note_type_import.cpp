#include "core/packages/services/note_type_import.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/packages/deck_names.h"
#include "core/store/repos/note_type_repo.h"
#include "core/store/services/builtin_note_types.h"
#include "core/store/types/uuid.h"

namespace travik::packages {

namespace {

// nlohmann::json keeps object members in byte order of their names. Text
// that is not valid UTF-8 is written with replacement characters rather
// than failing.
std::string compact(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::vector<uint8_t>> config_bytes(const std::optional<std::string>& config) {
  if (!config) return std::nullopt;
  return std::vector<uint8_t>(config->begin(), config->end());
}

// The store id the Anki note type's notes take: the user's built-in note
// type when the package carries one (a deck exported from Travik), else a
// new note type holding the package's definition.
Result<std::string> store_note_type_id(ImportContext& context, const AnkiNoteType& anki) {
  const bool cloze = is_cloze_note_type(anki);
  std::string fields = note_type_fields_json(anki.fields);
  if (auto builtin = store::builtin_of(anki.name, cloze, fields))
    return store::BuiltinNoteTypes(context.conn).ensure(context.user_id, *builtin, context.now);

  NoteType note_type{.id = new_uuid_v4(),
                     .user_id = context.user_id,
                     .name = cut_imported_name(anki.name, "note type name", context.result.warnings),
                     .fields = std::move(fields),
                     .card_templates = note_type_templates_json(anki.templates),
                     .css = anki.css,
                     .add_on_data = config_bytes(anki.config),
                     .created_at = context.now,
                     .is_cloze = cloze};
  if (auto created = store::NoteTypeRepo(context.conn).create(note_type); !created) return fail(created.error());
  return note_type.id;
}

}  // namespace

std::string note_type_fields_json(const std::vector<AnkiField>& fields) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& field : fields) array.push_back({{"name", field.name}, {"ord", field.ord}});
  return compact(array);
}

std::string note_type_templates_json(const std::vector<AnkiTemplate>& templates) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& t : templates) {
    array.push_back({{"back_template", t.afmt}, {"front_template", t.qfmt}, {"name", t.name}});
  }
  return compact(array);
}

bool is_cloze_note_type(const AnkiNoteType& anki) {
  if (anki.kind == 1) return true;
  return std::any_of(anki.templates.begin(), anki.templates.end(),
                     [](const AnkiTemplate& t) { return t.qfmt.find("{{cloze:") != std::string::npos; });
}

Status import_note_types(ImportContext& context) {
  for (const auto& [mid, anki] : context.parsed.collection.note_types) {
    auto id = store_note_type_id(context, anki);
    if (!id) return fail(id.error());
    context.maps.note_type_ids[mid] = std::move(*id);
    context.maps.styles[mid] = parse_model_css(anki.css);
    ++context.result.note_types_preserved;
  }
  return {};
}

}  // namespace travik::packages
