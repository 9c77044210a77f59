#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace travik::card_editor {

// The word looked up for a first field: its markup ("<...>") removed, white
// space and line breaks trimmed; character references stay as written.
std::string dictionary_word(std::string_view first_field);

// Whether the look-up is offered: two or more fields and a non-empty word of
// fewer than five space-separated pieces (runs of spaces count once).
bool can_offer_dictionary(std::string_view word, std::size_t field_count);

// The request address: `base` (an https address; a trailing "/" is dropped),
// "/api/v2/entries/en/" and the word percent-encoded as one path segment
// (only A-Z a-z 0-9 - . _ ~ stay as they are, so "/" and "?" are encoded).
// None when `base` is not an https address with a host, or the word is empty.
std::optional<std::string> dictionary_request_url(std::string_view base, std::string_view word);

// The definition HTML built from a service answer: the first entry's
// phonetic in italics, then one "<b>part of speech</b>: definition" line per
// usable meaning (with its example in italics), joined by blank lines; every
// text from the answer HTML-escaped (& < > "). None when the answer is not a
// non-empty JSON array of objects, exceeds `kMaxDictionaryAnswerBytes`, or
// gives nothing to show.
inline constexpr std::size_t kMaxDictionaryAnswerBytes = 2 * 1024 * 1024;
std::optional<std::string> dictionary_definition_html(std::string_view answer);

}  // namespace travik::card_editor
