/*
 * Takes a card's CSS out of its front HTML and puts it back in, by plain text search without an
 * HTML parser. Splitting looks for the start marker, then the end marker, then the first style
 * element between them, and falls back to the unchanged front when a marker is missing. Joining
 * escapes the CSS before it writes the block, which is what lets the split trust the first end
 * marker it meets.
 */
#include "card_css.h"

namespace travik::features::browser {

namespace {

constexpr std::string_view kStart = "<!--TRAVIK-CSS-START-->";
constexpr std::string_view kEnd = "<!--TRAVIK-CSS-END-->";
constexpr std::string_view kStyleOpen = "<style data-travik-card-css>\n";
constexpr std::string_view kStyleClose = "\n</style>\n";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The content of the first "<style\b[^>]*>...</style>" in `block`, or "".
std::string_view style_content(std::string_view block) {
  size_t from = 0;
  while ((from = block.find("<style", from)) != std::string_view::npos) {
    const size_t after_name = from + 6;
    // Plays the part of \b in the pattern: "<styles>" is passed over because an "s" follows the
    // name, while "<style>" and "<style data-x>" match.
    if (after_name < block.size() && is_word_char(block[after_name])) {
      from = after_name;
      continue;
    }
    const size_t open_end = block.find('>', after_name);
    if (open_end == std::string_view::npos) return {};
    const size_t close = block.find("</style>", open_end + 1);
    if (close == std::string_view::npos) return {};
    return block.substr(open_end + 1, close - open_end - 1);
  }
  return {};
}

// Puts a backslash between "<" and a following "/" or "!", so "</style>" becomes "<\/style>".
// Splitting does not undo this, yet repeated saves add nothing more, because the "<" is then
// followed by the backslash.
std::string escaped(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  for (size_t i = 0; i < css.size(); ++i) {
    out += css[i];
    if (css[i] == '<' && i + 1 < css.size() && (css[i + 1] == '/' || css[i + 1] == '!')) out += '\\';
  }
  return out;
}

}  // namespace

CardCss split_card_css(std::string_view front) {
  std::string_view rest = front;
  while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
  if (!rest.starts_with(kStart)) return {"", std::string(front)};
  const size_t end = rest.find(kEnd);
  if (end == std::string_view::npos) return {"", std::string(front)};
  // A marked block without a complete style element gives empty CSS, but the block is still cut
  // from the body.
  const std::string_view css = trim(style_content(rest.substr(0, end)));
  std::string_view body = rest.substr(end + kEnd.size());
  // Only the one line feed that joining writes is removed, so a body that begins with its own
  // blank line keeps it.
  if (body.starts_with('\n')) body.remove_prefix(1);
  return {std::string(css), std::string(body)};
}

std::string embed_card_css(std::string_view css, std::string_view body) {
  if (css.empty()) return std::string(body);
  std::string out;
  // The markers, the style tags and the line feeds come to 85 characters, so 96 leaves room for 11
  // added backslashes before the string must grow.
  out.reserve(css.size() + body.size() + 96);
  out.append(kStart).append("\n").append(kStyleOpen).append(escaped(css)).append(kStyleClose).append(kEnd);
  out.append("\n").append(body);
  return out;
}

}  // namespace travik::features::browser
