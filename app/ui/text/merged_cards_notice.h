// The import reports' line for an Anki package whose notes had several
// cards each, which are studied here as one card per note.
#pragma once

#include <cstdint>
#include <string>

namespace travik::ui {

// "12 Anki cards became 6: reverse cards and extra cloze numbers are studied
// as one card" when the package's cards were more than the cards made;
// empty otherwise.
std::string merged_cards_notice(int64_t source_cards, int64_t imported);

}  // namespace travik::ui
