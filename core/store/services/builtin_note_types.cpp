/*
 * Holds the definitions of the two built-in note types and creates them for a user on demand.
 * Name, kind and fields JSON together identify a built-in, both when a given note type is
 * classified and when a user's stored ones are searched. The search comes before the insert, so a
 * stored match is reused as it is.
 */
#include "core/store/services/builtin_note_types.h"

#include "core/store/repos/note_type_repo.h"
#include "core/store/types/uuid.h"

namespace travik::store {

namespace {

// Only the shape takes part in matching. Templates and CSS are written when a row is created, so
// editing them leaves existing rows alone, while editing a shape makes rows stored under the old
// one stop matching.
struct BuiltinDefinition {
  BuiltinShape shape;
  std::string_view templates;
  std::string_view css;
};

// Compact JSON with members in sorted order, the form imported note types
// are stored in.
constexpr BuiltinDefinition kBasic{
    {"Travik Basic", false, R"([{"name":"Front","ord":0},{"name":"Back","ord":1}])"},
    R"([{"back_template":"{{FrontSide}}\n\n<hr id=answer>\n\n{{Back}}","front_template":"{{Front}}","name":"Card 1"}])",
    ".card { font-family: arial; font-size: 20px; text-align: center; color: black; background: white; }"};

constexpr BuiltinDefinition kCloze{
    {"Travik Cloze", true, R"([{"name":"Text","ord":0},{"name":"Back Extra","ord":1}])"},
    R"([{"back_template":"{{cloze:Text}}<br>\n{{Back Extra}}","front_template":"{{cloze:Text}}","name":"Cloze"}])",
    ".card { font-family: arial; font-size: 20px; text-align: center; color: black; background: white; } "
    ".cloze { font-weight: bold; color: blue; } .nightMode .cloze { color: lightblue; }"};

const BuiltinDefinition& definition(BuiltinNoteType type) { return type == BuiltinNoteType::cloze ? kCloze : kBasic; }

}  // namespace

BuiltinShape builtin_shape(BuiltinNoteType type) { return definition(type).shape; }

std::optional<BuiltinNoteType> builtin_of(std::string_view name, bool is_cloze, std::string_view fields) {
  for (BuiltinNoteType type : {BuiltinNoteType::basic, BuiltinNoteType::cloze}) {
    // The fields are compared as text, so the same JSON with other spacing or member order does
    // not match.
    const BuiltinShape shape = builtin_shape(type);
    if (shape.name == name && shape.is_cloze == is_cloze && shape.fields == fields) return type;
  }
  return std::nullopt;
}

Result<std::string> BuiltinNoteTypes::ensure(std::string_view user_id, BuiltinNoteType type,
                                             std::string_view now) const {
  const BuiltinDefinition& builtin = definition(type);
  NoteTypeRepo repo(conn_);
  auto existing = repo.find_first_alike(user_id, builtin.shape.name, builtin.shape.is_cloze, builtin.shape.fields);
  // A failed search is returned as an error and not taken for "none found", which would insert
  // another copy.
  if (!existing) return fail(existing.error());
  if (*existing) return (*existing)->id;

  NoteType made{.id = new_uuid_v4(),
                .user_id = std::string(user_id),
                .name = std::string(builtin.shape.name),
                .fields = std::string(builtin.shape.fields),
                .card_templates = std::string(builtin.templates),
                .css = std::string(builtin.css),
                .add_on_data = std::nullopt,
                .created_at = std::string(now),
                .is_cloze = builtin.shape.is_cloze};
  if (auto created = repo.create(made); !created) return fail(created.error());
  return made.id;
}

// Stops at the first failure. Outside a caller's transaction, Basic may then already be stored
// without Cloze; calling again finds it and goes on.
Status BuiltinNoteTypes::ensure_all(std::string_view user_id, std::string_view now) const {
  for (BuiltinNoteType type : {BuiltinNoteType::basic, BuiltinNoteType::cloze}) {
    if (auto id = ensure(user_id, type, now); !id) return fail(id.error());
  }
  return {};
}

}  // namespace travik::store
