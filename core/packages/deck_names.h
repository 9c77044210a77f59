// Deck names that come from outside (Anki collections, share codes,
// archives, plugins), made fit to show and to nest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/import_records.h"

namespace travik::packages {

// The longest deck, tag or note-type name kept from outside, in characters
// (Unicode code points). A deck's name is its whole "::" path. Creating or
// renaming a deck refuses a longer name.
inline constexpr std::size_t kMaxImportedNameChars = 256;

// The first kMaxImportedNameChars characters of a valid UTF-8 name; the
// name itself when it is not longer.
std::string_view cut_to_name_limit(std::string_view name);

// How much of a cut name its warning quotes, in characters.
inline constexpr std::size_t kCutNameQuotedChars = 64;

// The first `limit` characters of a valid UTF-8 text; the text itself when
// it is not longer.
std::string_view cut_to_characters(std::string_view text, std::size_t limit);

// The warning that a `what` ("deck name", "tag name", "note type name") was
// cut; it quotes the start of the name as kept.
import_warning::NameCut name_cut_warning(std::string_view what, std::string_view kept);

// The name cut to kMaxImportedNameChars; a cut adds its warning to `warnings`.
std::string cut_imported_name(std::string_view name, std::string_view what, std::vector<ImportWarning>& warnings);

// The name without control characters (C0, DEL, C1) and without the
// invisible marks that reorder text (bidirectional embeddings, overrides,
// isolates and marks, which can make a name read as another), trimmed of
// white space. Invalid UTF-8 is repaired first.
std::string visible_deck_name(std::string_view name);

// A "::"-separated deck path as visible_deck_name leaves it, with empty
// levels left out ("::::a::::b::" is "a::b"); empty when no level is left.
// A path longer than kMaxImportedNameChars is cut there, and a level left
// empty by the cut goes too.
// `cut`, when given, tells whether the path was cut.
std::string deck_path_name(std::string_view name, bool* cut = nullptr);

}  // namespace travik::packages
