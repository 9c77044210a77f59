// The cleaning of drafted card HTML from a language model before it is
// stored, and again after the user edits a drafted card. Narrower than the
// list imported cards pass (packages::sanitize_imported_card_html, which
// keeps styles, sounds and pictures): a model's text keeps no style and no
// picture from the web.
#pragma once

#include <string>
#include <string_view>

namespace travik::ai {

// The text of a link that stands for a picture on the web a card cannot keep.
inline constexpr std::string_view kWebPictureNotKept = "Web picture, not kept";

// Parses the text as an HTML fragment (gumbo) and writes back only: the
// inline tags the card renderer allows for imported cards (span, b, i, u,
// strong, em, sub, sup, mark, a) plus pre and code, with the attributes
// class and title, and on a only an href that is http, https or a relative
// "/media/" address judged after every entity is decoded and white space
// and control characters are removed. A card keeps only pictures of the
// media folder: an img with a "/media/" source becomes the Markdown image
// "![image](src)"; a picture on the web (an img, or a Markdown image in the
// text) becomes a link to it reading "Web picture, not kept" (": " and its
// description when it has one); a picture at any other address is dropped.
// A br becomes a line feed; script-like elements go with their content and
// every other element gives way to its content. Text is written escaped, so
// escaped code stays text. Never fails.
std::string sanitize_card_html(std::string_view html);

}  // namespace travik::ai
