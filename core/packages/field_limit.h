// The most of one card field the program takes from outside (packages,
// share codes, archives). Real fields stay far below it; cleaning costs time
// and memory in proportion to a field's size.
#pragma once

#include <cstddef>
#include <string_view>

namespace travik::packages {

inline constexpr std::size_t kMaxOutsideFieldBytes = 1048576;

// The text cut to kMaxOutsideFieldBytes at most, never inside a UTF-8
// sequence; unchanged when it fits.
inline std::string_view cut_to_field_limit(std::string_view text) {
  if (text.size() <= kMaxOutsideFieldBytes) return text;
  std::size_t end = kMaxOutsideFieldBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace travik::packages
