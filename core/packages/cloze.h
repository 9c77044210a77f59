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

// The template ordinals of the cards Anki makes for a text with numbered
// clozes: number n gives n - 1 (0 gives 0), ascending, without duplicates.
// Each "}}" closes the innermost open cloze; a cloze never closed makes no
// card, nor does one whose digits do not read as a 32-bit number. Empty for
// a text without a cloze.
std::vector<std::int32_t> cloze_card_ords(std::string_view text);

}  // namespace travik::packages
