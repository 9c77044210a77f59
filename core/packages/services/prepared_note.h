// The part of importing a note that needs no store: its fields cleaned and
// sanitised, their JSON and the card's content. It can be worked out on
// another thread ahead of the writes; the writer reports its warnings and
// errors at the point the note's import reaches them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/import_records.h"
#include "core/packages/services/import_state.h"
#include "core/packages/services/note_card_content.h"
#include "core/store/types/error.h"

namespace travik::packages {

struct PreparedNote {
  std::vector<std::string_view> raw;    // the note's field values, viewing its flds
  NoteKind kind = NoteKind::Basic;
  std::vector<ImportWarning> warnings;  // raised while cleaning, in field order
  FieldMap fields;                      // cleaned values
  Result<std::string> values;           // the fields as the note's JSON
  Result<CardContent> content;
};

// Nothing when the note's type or its style is unknown (the import reports
// that itself). Reads only the parsed package and the note types' styles.
std::optional<PreparedNote> prepare_note(const ParsedApkg& parsed, const ImportMaps& maps, const AnkiNote& note);

}  // namespace travik::packages
