// Writing code points as UTF-8, for the modules that decode text of their
// own (entities, escapes) and must not write an invalid byte sequence.
#pragma once

#include <string>

namespace travik {

// Appends `code_point` to `out` in UTF-8. NUL, surrogates and values past
// U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace travik
