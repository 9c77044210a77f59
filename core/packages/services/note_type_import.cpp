#include "core/packages/services/note_type_import.h"

#include <nlohmann/json.hpp>

#include "core/packages/deck_names.h"
#include "core/store/repos/note_type_repo.h"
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

Status import_note_types(ImportContext& context) {
  store::NoteTypeRepo repo(context.conn);
  for (const auto& [mid, anki] : context.parsed.collection.note_types) {
    NoteType note_type{.id = new_uuid_v4(),
                       .user_id = context.user_id,
                       .name = cut_imported_name(anki.name, "note type name"),
                       .fields = note_type_fields_json(anki.fields),
                       .card_templates = note_type_templates_json(anki.templates),
                       .css = anki.css,
                       .add_on_data = config_bytes(anki.config),
                       .created_at = context.now};
    if (auto created = repo.create(note_type); !created) return fail(created.error());
    context.maps.note_type_ids[mid] = note_type.id;
    context.maps.styles[mid] = parse_model_css(anki.css);
  }
  return {};
}

}  // namespace travik::packages
