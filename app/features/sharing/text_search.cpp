/*
 * Lowers only the bytes A to Z in a copy, so multi-byte UTF-8 text passes through unchanged.
 */
#include "text_search.h"

namespace travik::features::sharing {

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace travik::features::sharing
