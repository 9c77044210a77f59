/*
 * Copies the text in one pass, swapping each match for the replacement.
 */
#include "core/store/types/text_replace.h"

namespace travik {

std::string replace_text(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would match at `at` without advancing, so the loop would never end.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos; at = found + from.size()) {
    out.append(text.substr(at, found - at));
    out.append(to);
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace travik
