// The few character references card text holds, read back as the
// characters they stand for, for screens that show card HTML as plain text
// (the card list, the browser's rows, a card named in a message).
#pragma once

#include <string>
#include <string_view>

namespace travik::ui {

// `text` with "&nbsp;" read as a plain space and "&lt;", "&gt;", "&quot;",
// "&#39;" as the characters they name, then "&amp;" as "&" (last, so
// "&amp;lt;" reads "&lt;", the text it shows). Every other reference stays as
// written. Linear in time.
std::string decoded_text_entities(std::string_view text);

}  // namespace travik::ui
