// Stored card text as one short line of plain text, to name a card in a
// message ("HTML normalized in card “Bonjour” …"). Card text is outside
// text: it is only read here, never rendered.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace travik::ui {

// Markdown markers and cloze deletions read as the card shows them
// (card_text_markers.h); every tag becomes a space; the entities &nbsp;
// &lt; &gt; &quot; &#39; and then &amp; are decoded; runs of white space
// become one space and the ends are trimmed. A line longer than
// `max_characters` code points is cut at a word's end where one is near,
// with "…" after it.
std::string card_text_line(std::string_view card_text, std::size_t max_characters);

}  // namespace travik::ui
