// What the full-text index holds of a card side: the text a reader sees.
#pragma once

#include <string>
#include <string_view>

namespace travik::store {

// The text of card HTML as it reads: tags and comments go (a tag that
// breaks the flow, such as <p>, <br> or <td>, leaves a space; one inside a
// word, such as <b> or <span>, leaves nothing), the contents of <style>,
// <script> and <template> go, and character references are decoded (named
// ones HTML authors use, decimal and hexadecimal ones). A "<" that opens no
// tag is text. One pass, no recursion; never fails.
std::string card_search_text(std::string_view html);

}  // namespace travik::store
