// One Anki note into the store: its deck chain, a note row, exactly one
// card (written with its batch), the links from the note's Anki cards to
// that card, and its tags.
#pragma once

#include <optional>

#include "core/packages/anki_records.h"
#include "core/packages/services/card_batch.h"
#include "core/packages/services/import_state.h"
#include "core/packages/services/prepared_note.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr const char* kHtmlStrippedReason = "HTML cleaner stripped script/style/iframe content";

// Imports note `index` of the package, given prepare_note's answer for it.
// Runs inside the import's transaction. On an error, whatever the note
// already wrote stays (the caller counts the note as failed and goes on).
// The note's card goes to `cards`, which reports it if it cannot be written.
Status import_note(ImportContext& context, std::size_t index, std::optional<PreparedNote> prepared, CardBatch& cards);

// Counts the note as failed and says why in the result's errors.
void report_note_failure(ImportContext& context, const AnkiNote& note, const TravikError& error);

}  // namespace travik::packages
