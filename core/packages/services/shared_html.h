// The cleaning of one card side that arrives in a share code or a deck
// archive: the Anki cleaner, the neutralising of script-capable link and
// source addresses, and the final allow list.
#pragma once

#include <re2/re2.h>

#include <string>
#include <string_view>

namespace travik::packages {

// href or src whose value (double-quoted, single-quoted, unquoted) starts
// with javascript:, data:, vbscript: or file:.
const RE2& unsafe_url_scheme_dq_pattern();
const RE2& unsafe_url_scheme_sq_pattern();
const RE2& unsafe_url_scheme_uq_pattern();

// Every match becomes its attribute name followed by ="#".
std::string neutralize_unsafe_urls(const RE2& pattern, std::string_view text);

// clean_anki_html with no media map and no style hints, the three unsafe
// scheme passes, then sanitize_imported_card_html. The program's own cloze markers
// ({{answer}}, {{c1::answer}}) are kept as they are: shared text is card
// text of this program, not an Anki field with template markers.
std::string sanitize_shared_html(std::string_view text);

}  // namespace travik::packages
