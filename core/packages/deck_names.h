// Deck names that come from outside (Anki collections, share codes,
// archives, plugins), made fit to show and to nest.
#pragma once

#include <string>
#include <string_view>

namespace travik::packages {

// The name without control characters (C0, DEL, C1) and without the
// invisible marks that reorder text (bidirectional embeddings, overrides,
// isolates and marks, which can make a name read as another), trimmed of
// white space. Invalid UTF-8 is repaired first.
std::string visible_deck_name(std::string_view name);

// A "::"-separated deck path as visible_deck_name leaves it, with empty
// levels left out ("::::a::::b::" is "a::b"); empty when no level is left.
std::string deck_path_name(std::string_view name);

}  // namespace travik::packages
