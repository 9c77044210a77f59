// One Anki note into the store: its deck chain, a note row, exactly one
// card, the links from the note's Anki cards to that card, and its tags.
#pragma once

#include <optional>

#include "core/packages/anki_records.h"
#include "core/packages/services/import_state.h"
#include "core/packages/services/prepared_note.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr const char* kHtmlStrippedReason = "HTML cleaner stripped script/style/iframe content";

// Runs inside the import's transaction. On an error, whatever the note
// already wrote stays (the caller counts the note as failed and goes on).
// `prepared` is prepare_note's answer for the note when the caller worked
// it out ahead; without it the note is prepared here.
Status import_note(ImportContext& context, const AnkiNote& note, std::optional<PreparedNote> prepared = std::nullopt);

}  // namespace travik::packages
