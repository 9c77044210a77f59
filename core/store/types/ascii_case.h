// ASCII case for names the formats define in ASCII (schemes, hosts, tags,
// MIME types, file extensions): A-Z become a-z, every other byte (UTF-8
// included) stays as it is, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace travik {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view text);

// Whether the texts are the same but for the case of ASCII letters.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace travik
