// Text written into HTML, for every layer that writes markup around outside
// text (card fields, tags, dictionary entries, captions).
#pragma once

#include <string>
#include <string_view>

namespace travik {

// `text` with "&", "<", ">" and '"' written as "&amp;", "&lt;", "&gt;" and
// "&quot;", every other byte as it is ("'" included). The result reads back
// as `text` both as element text and inside a double-quoted attribute value.
// One pass, linear in time.
std::string escape_html(std::string_view text);

}  // namespace travik
