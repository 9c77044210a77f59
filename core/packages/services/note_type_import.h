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

// Creates one store note type per Anki note type and fills the note type id
// and style hint maps. The first failing insert is returned.
Status import_note_types(ImportContext& context);

}  // namespace travik::packages
