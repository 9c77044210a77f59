// Reads the deck.json of a .travik archive in one pass, straight into the
// deck record, without building a document tree: a deck of hundreds of
// thousands of cards costs its cards, not a tree several times their size.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/packages/travik_archive.h"

namespace travik::packages {

// The same rules as the share code's payload: one JSON value with only
// spaces, tabs, line feeds and carriage returns around it; the five deck
// keys and each card's nine keys required, `tags` optional; strict types
// (`interval` a 32-bit integer); unknown keys skipped with their value; a
// key twice in one object, or nesting deeper than kJsonDepthLimit, refused.
// The error names the field at fault.
std::expected<TravikExport, std::string> read_deck_json(std::string_view text);

}  // namespace travik::packages
