// Card text of imported and shared decks carries Markdown (picture lines,
// links, bold field names, rules between fields) and cloze deletions in
// their stored form. A one-line preview of a card shows what its reader
// sees instead of those markers.
#pragma once

#include <string>
#include <string_view>

namespace travik::ui {

// A picture ("![alt](address)") becomes "[alt]", or "[image]" without alt;
// a link ("[label](address)") its label; "**x**" and "__x__" on one line
// become x; a line that is only a rule ("---", "***", "___", three or more
// of one mark, spaces allowed) becomes empty. Tags, entities and every
// other text stay. Linear in the text's length.
std::string without_markdown_markers(std::string_view text);

// Every cloze deletion ("{{answer}}", "{{answer::hint}}", "{{c1::answer}}",
// "{{" up to the nearest "}}") becomes its answer. A "{{" that no "}}"
// closes stays.
std::string with_cloze_answers(std::string_view text);

}  // namespace travik::ui
