#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace travik::card_editor {

// One card of a cloze text as the preview shows it: its number and its text
// with its own clozes hidden as "[...]" and every other cloze reduced to its
// answer (hints are never shown). Markup is kept as written.
struct ClozePreviewCard {
  std::int64_t number = 0;
  std::string front;

  bool operator==(const ClozePreviewCard&) const = default;
};

// A cloze is {{answer}}, {{answer::hint}}, {{cN::answer}} or
// {{cN::answer::hint}}; the answer may span lines, the hint may not.
// The card numbers of all clozes of `text`, ascending, without repeats. A
// cloze without a number, or whose number does not fit a signed 64-bit
// integer, is card 1; leading zeros do not count ("c07" is 7, "c0" is 0).
std::vector<std::int64_t> cloze_card_numbers(std::string_view text);

// The text of card `number`.
std::string cloze_card_front(std::string_view text, std::int64_t number);

// Every card of `text`, in ascending number; empty for a text without clozes.
std::vector<ClozePreviewCard> cloze_preview_cards(std::string_view text);

}  // namespace travik::card_editor
