// One Anki note into the store: its deck chain, a note row, exactly one
// card, the links from the note's Anki cards to that card, and its tags.
#pragma once

#include "core/packages/anki_records.h"
#include "core/packages/services/import_state.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr const char* kHtmlStrippedReason = "HTML cleaner stripped script/style/iframe content";

// Runs inside the import's transaction. On an error, whatever the note
// already wrote stays (the caller counts the note as failed and goes on).
Status import_note(ImportContext& context, const AnkiNote& note);

}  // namespace travik::packages
