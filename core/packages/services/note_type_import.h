// The note types of an Anki package as store note types.
#pragma once

#include <string>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/services/import_state.h"
#include "core/store/types/error.h"

namespace travik::packages {

// [{"name":"Front","ord":0},...]: compact, members in sorted order.
std::string note_type_fields_json(const std::vector<AnkiField>& fields);

// [{"back_template":...,"front_template":...,"name":...},...].
std::string note_type_templates_json(const std::vector<AnkiTemplate>& templates);

// Whether the Anki note type makes cloze cards: its kind says so (a model of
// type 1), or a question template uses the cloze filter ({{cloze:...}}).
bool is_cloze_note_type(const AnkiNoteType& anki);

// Gives every Anki note type a store note type and fills the note type id
// and style hint maps: a new one per Anki note type, except that Travik's
// own built-in types (same name, kind and fields) map onto the user's
// built-ins, which are made only when missing. Each is counted in
// `note_types_preserved`. The first failing insert is returned.
Status import_note_types(ImportContext& context);

}  // namespace travik::packages
