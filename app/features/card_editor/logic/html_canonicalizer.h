#pragma once

#include <string>
#include <string_view>

namespace travik::card_editor {

// The canonical form of a piece of card HTML, used only to compare two
// pieces: it erases the differences that do not matter to a card (quote
// style of attribute values without quotes inside, self-closing void tags,
// the case of tag and attribute names, white space between tags and around
// the whole, a missing outer paragraph) and no others. Never stored or shown:
// it also rewrites running text that looks like a tag or an attribute.
// Deterministic and idempotent; never fails.
std::string canonicalize_html(std::string_view html);

}  // namespace travik::card_editor
