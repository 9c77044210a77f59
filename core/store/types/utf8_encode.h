// Writing code points as UTF-8, for the modules that decode text of their
// own (entities, escapes) and must not write an invalid byte sequence, and
// the check that bytes are UTF-8 at all.
#pragma once

#include <string>
#include <string_view>

namespace travik {

// Appends `code_point` to `out` in UTF-8. NUL, surrogates and values past
// U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// True when `text` is well-formed UTF-8: no overlong forms, surrogates or
// values past U+10FFFF.
bool is_valid_utf8(std::string_view text);

}  // namespace travik
