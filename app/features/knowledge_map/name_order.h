// The order and trimming rules the map applies to names: Unicode scalar
// values after NFC normalisation (no case folding, no locale), and trimming
// of space separators and tabs. Pure; no Qt.
#pragma once

#include <string>
#include <string_view>

namespace travik::features::knowledge_map {

// The NFC form in UTF-8, whose bytes compare in the scalar values' order.
std::string name_key(std::string_view name);
// True when `a` sorts before `b` by the scalar values of their NFC forms.
bool name_less(std::string_view a, std::string_view b);

// `text` without leading and trailing space separators (Unicode category
// Zs) and tabs; line breaks stay.
std::string trim_spaces(std::string_view text);

}  // namespace travik::features::knowledge_map
