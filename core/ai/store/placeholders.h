// Placeholder lists for statements that bind a variable number of ids; ids
// are always bound, never written into the statement text.
#pragma once

#include <cstddef>
#include <string>

namespace travik::ai {

// "?, ?, ?" for count 3.
std::string anonymous_placeholders(std::size_t count);

// "?2, ?3, ?4" for start 2 and count 3, joined by `separator`.
std::string numbered_placeholders(std::size_t start, std::size_t count, const char* separator = ", ");

}  // namespace travik::ai
