// The part of importing a note that needs no store: its fields cleaned and
// sanitised, their JSON, the card's content and its schedule. It can be
// worked out on another thread ahead of the writes; the writer reports its
// warnings and errors at the point the note's import reaches them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/import_records.h"
#include "core/packages/services/import_state.h"
#include "core/packages/services/note_card_content.h"
#include "core/packages/services/scheduled_card.h"
#include "core/packages/services/sorted_ids.h"
#include "core/store/types/error.h"

namespace travik::packages {

// A field longer than kMaxOutsideFieldBytes is cut, with a warning.
inline constexpr const char* kFieldCutReason = "field longer than 1 MiB was cut";

struct PreparedNote {
  std::vector<std::string_view> raw;    // the note's field values, viewing its flds, each cut to the limit
  std::optional<std::string> cut_flds;  // the raw fields joined again, when one was cut
  NoteKind kind = NoteKind::Basic;
  std::vector<ImportWarning> warnings;  // raised while cleaning, in field order
  FieldMap fields;                      // cleaned values
  Result<std::string> values;           // the fields as the note's JSON
  Result<CardContent> content;
  // What warnings name the card by (card_front_start); empty for an
  // occlusion card, whose front is data.
  std::string front_start;
  std::optional<ScheduledCard> card;  // when there is content
};

// What preparing notes reads; none of it changes while notes are prepared.
struct NoteSources {
  const ParsedApkg& parsed;
  const ImportMaps& maps;       // the note types' styles
  const HistoryReplay& replay;  // with its preferences loaded
  const SortedIds& card_ids;    // the card of note i takes id i
  const std::string& user_id;
};

// Note `index` of the package prepared; nothing when its type or its style
// is unknown (the import reports that itself).
std::optional<PreparedNote> prepare_note(const NoteSources& sources, std::size_t index);

}  // namespace travik::packages
