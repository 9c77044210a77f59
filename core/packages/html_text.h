// Card HTML reduced to plain text, for previews and excerpts.
#pragma once

#include <string>
#include <string_view>

namespace travik::packages {

// Line breaks and divisions become line feeds, every tag goes, the common
// named entities are decoded, runs of blank lines shrink to one and the ends
// are trimmed. Never fails; keeps no state.
std::string strip_html(std::string_view html);

}  // namespace travik::packages
