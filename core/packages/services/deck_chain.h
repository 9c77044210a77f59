// The store deck an Anki note is filed into, created on first use together
// with its parent chain ("A::B::C" gives decks A, A::B and A::B::C).
#pragma once

#include <cstdint>
#include <string>

#include "core/packages/services/import_state.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr const char* kDefaultImportDeckName = "Imported Deck";

// The store deck id for the note's Anki deck (Anki deck 1 when the note has
// none). Only decks of this import are reused; decks that existed before
// are never looked up.
Result<std::string> deck_for_note(ImportContext& context, std::int64_t note_id);

}  // namespace travik::packages
