/*
 * Checks media file names and converts them to and from percent-encoded form, byte by byte;
 * decoding falls back to its input when the result is not UTF-8.
 */
#include "core/store/types/media_file_name.h"

#include <fmt/format.h>

#include "core/store/types/utf8_encode.h"

namespace travik {

bool is_safe_media_file_name(std::string_view name) {
  // The empty test comes first because front() needs at least one character.
  if (name.empty() || name.front() == '.') return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string percent_encode_media_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    // Where char is signed, a byte such as 0xC3 would be negative and not format as two hex
    // digits.
    auto c = static_cast<unsigned char>(ch);
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~';
    if (keep)
      out += ch;
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

std::string percent_decode_media_ref(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      // The pair reads like an unsigned hexadecimal number, so "+F" reads too.
      int high = text[i + 1] == '+' ? 0 : hex(text[i + 1]);
      int low = hex(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // With the loop's own step this passes the whole triplet, so "%2541" gives "%41", not "A".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  // One bad sequence undoes every decode: "a%20%FF" comes back unchanged.
  if (!is_valid_utf8(out)) return std::string(text);
  return out;
}

}  // namespace travik
