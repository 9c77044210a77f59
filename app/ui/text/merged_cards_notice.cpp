/*
 * Words a notice only when source_cards exceeds imported; equal or smaller counts give an empty
 * string.
 */
#include "merged_cards_notice.h"

namespace travik::ui {

std::string merged_cards_notice(int64_t source_cards, int64_t imported) {
  if (source_cards <= imported) return {};
  return std::to_string(source_cards) + " Anki cards became " + std::to_string(imported) +
         ": reverse cards and extra cloze numbers are studied as one card";
}

}  // namespace travik::ui
