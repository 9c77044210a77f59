// Writing code points as UTF-8, for the modules that decode text of their
// own (entities, escapes) and must not write an invalid byte sequence, and
// the one check that bytes are UTF-8 at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace travik {

// Appends `code_point` to `out` in UTF-8. NUL, surrogates and values past
// U+10FFFF are written as U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// How many bytes of `text` from its start are well-formed UTF-8 (no
// overlong forms, surrogates or values past U+10FFFF): the offset of the
// first sequence that is not, or the whole size.
std::size_t valid_utf8_prefix(std::string_view text);

// True when all of `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

}  // namespace travik
