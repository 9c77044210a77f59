// Card text of imported and shared decks carries Markdown (picture lines,
// links, bold field names, rules between fields) and cloze deletions in
// their stored form. A one-line preview of a card shows what its reader
// sees instead of those markers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace travik::ui {

// What a picture of the text becomes: its alternative text ("[alt]", or
// "[image]" without one), or nothing where the picture itself is shown.
enum class PictureText { Named, Dropped };

// A picture ("![alt](address)") becomes what `pictures` says; a link
// ("[label](address)") its label; "**x**" and "__x__" on one line become
// x; a line that is only a rule ("---", "***", "___", three or more of one
// mark, spaces allowed) becomes empty. Tags, entities and every other text
// stay. Linear in the text's length.
std::string without_markdown_markers(std::string_view text, PictureText pictures = PictureText::Named);

// Every cloze deletion ("{{answer}}", "{{answer::hint}}", "{{c1::answer}}",
// "{{" up to the nearest "}}") becomes its answer. A "{{" that no "}}"
// closes stays.
std::string with_cloze_answers(std::string_view text);

// `text` with each "{{...}}" span holding at least `min_inner` characters
// replaced by `replace(inner)`, "{{" up to the nearest "}}". A "{{" that no
// "}}" closes stays.
std::string replace_cloze_spans(std::string_view text, std::size_t min_inner,
                                const std::function<std::string(std::string_view inner)>& replace);

// The address of the first picture of card text: a Markdown picture's
// target, or the src of an <img> element (quoted or not, any letter case);
// empty when the text shows no picture.
std::string first_picture_source(std::string_view text);

}  // namespace travik::ui
