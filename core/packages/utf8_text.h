// Small UTF-8 helpers shared by the package readers.
#pragma once

#include <string>
#include <string_view>

#include "core/store/types/utf8_encode.h"

namespace travik::packages {

using travik::is_valid_utf8;  // the one check, shared with the layers below

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// Unicode lower case (root locale); invalid UTF-8 is returned unchanged.
std::string to_lower_unicode(std::string_view text);

// A text in debug form: inside double quotes, with quotes, backslashes and
// control characters escaped (for diagnostics on standard error).
std::string debug_quoted(std::string_view text);

}  // namespace travik::packages
