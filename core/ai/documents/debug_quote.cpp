#include "core/ai/documents/debug_quote.h"

#include <cstdio>

#include "core/packages/utf8_text.h"

namespace travik::ai {

std::string debug_quote(std::string_view text) {
  std::string out = "\"";
  for (char ch : packages::to_valid_utf8(text)) {
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", c);
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace travik::ai
