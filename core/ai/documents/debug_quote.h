// Texts in diagnostic lines are written quoted and escaped, so a name with
// a line feed or a quote cannot forge or break a line.
#pragma once

#include <string>
#include <string_view>

namespace travik::ai {

// "\"name\"" with backslash, quote and control characters escaped (\n, \r,
// \t, \u{7f}); invalid UTF-8 bytes are replaced by U+FFFD.
std::string debug_quote(std::string_view text);

}  // namespace travik::ai
