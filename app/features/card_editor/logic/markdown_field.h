#pragma once

#include <string>
#include <string_view>

namespace travik::card_editor {

// Imported and shared cards are stored as Markdown: picture lines
// "![alt](/media/x.png)", bold names "**Name**", rules "---", line feeds as
// breaks, with a few inline tags of the fields they came from (span, b, i,
// u, strong, em, sub, sup, mark, a) and sounds as audio players. The card
// page renders such a text as Markdown; any other tag makes it HTML. The
// rich-text editor holds HTML, so a Markdown field is turned into the same
// HTML before it is edited: otherwise the first save wraps the Markdown in a
// paragraph and from then on the card shows it as literal text.

// True when the card page reads `text` as Markdown (no tag outside the
// ones above).
bool is_markdown_field(std::string_view text);

// The HTML the card page shows for the Markdown `text`: paragraphs at blank
// lines, "<br>" at line feeds, "<hr>" for a rule line, "<img>" for a
// picture, "<strong>" for "**…**"; inline tags and entities kept as they
// are. Attribute values are escaped. Never fails.
std::string markdown_field_to_html(std::string_view text);

// `text` ready for the rich-text editor: the HTML of a Markdown field, any
// other text unchanged.
std::string field_for_rich_editor(std::string_view text);

}  // namespace travik::card_editor
