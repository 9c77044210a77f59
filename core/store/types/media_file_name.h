// A file of the media folder as card text names it: which names may be one
// (a plain name, never a path) and how a "/media/" address spells a name.
#pragma once

#include <string>
#include <string_view>

namespace travik {

// A name that may be used as a file name inside the media directory: not
// empty, no "/", no NUL, no leading ".", so never "." or "..".
bool is_safe_media_file_name(std::string_view name);

// Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ ("a b.png" -> "a%20b.png").
std::string percent_encode_media_name(std::string_view name);

// Turns "%" + two hexadecimal digits into that byte; the decoded text when
// it is valid UTF-8, else the input unchanged.
std::string percent_decode_media_ref(std::string_view text);

}  // namespace travik
