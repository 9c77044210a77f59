/*
 * Accepts or refuses a CSS value by its characters first and by its words second: the character
 * list keeps out quotes, semicolons, colons, slashes and backslashes, and the search then refuses
 * function names that the listed characters can still spell.
 */
#include "core/packages/css_value.h"
#include "core/store/types/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace travik::packages {
namespace {

constexpr std::size_t kMaxCssValueLength = 200;

bool allowed_char(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case ' ':
    case '\t':
    case '#':
    case '%':
    case '.':
    case ',':
    case '(':
    case ')':
    case '\'':
    case '+':
    case '-':
    case '_': return true;
    default: return false;
  }
}

}  // namespace

bool is_safe_css_value(std::string_view value) {
  // An empty value is refused, since all_of would accept it.
  if (value.empty() || value.size() > kMaxCssValueLength) return false;
  if (!std::all_of(value.begin(), value.end(), [](char c) { return allowed_char(static_cast<unsigned char>(c)); })) {
    return false;
  }
  std::string lower = ascii_lower(value);
  // Blanks go before the search, so "URL (x)" becomes "url(x)" and is found.
  std::erase_if(lower, [](char c) { return c == ' ' || c == '\t'; });
  return lower.find("url(") == std::string::npos && lower.find("expression") == std::string::npos &&
         lower.find("image(") == std::string::npos;
}

}  // namespace travik::packages
