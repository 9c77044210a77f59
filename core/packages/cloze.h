// Anki's numbered cloze deletions: which ordinals a text uses, and the text
// rewritten into this program's unnumbered form ({{c1::Paris}} -> {{Paris}}).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace travik::packages {

// Ascending, without duplicates; openings whose digits do not read as a
// 32-bit number are skipped.
std::vector<std::int32_t> get_cloze_numbers(std::string_view text);

// Rewrites every terminated numbered cloze; everything else is copied.
std::string strip_cloze_numbers(std::string_view text);

}  // namespace travik::packages
