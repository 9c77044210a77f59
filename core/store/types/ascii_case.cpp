/*
 * Both functions apply the header's per-character ascii_lower byte by byte; the comparison does so
 * on the fly, without building lowered copies.
 */
#include "core/store/types/ascii_case.h"

#include <algorithm>

namespace travik {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace travik
