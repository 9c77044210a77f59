// Plain text replacement, for every module that fills placeholders or
// rewrites fixed markers (no patterns: see core/packages/regex_passes.h).
#pragma once

#include <string>
#include <string_view>

namespace travik {

// `text` with every non-overlapping occurrence of `from`, left to right,
// replaced by `to`; what `to` writes is not searched again. An empty `from`
// leaves the text as it is.
std::string replace_text(std::string_view text, std::string_view from, std::string_view to);

}  // namespace travik
