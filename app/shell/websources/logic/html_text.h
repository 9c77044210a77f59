// The readable text of an HTML page: its title and its body as paragraphs,
// with scripts, navigation, forms, link lists and repeated blocks left
// out. Every pattern runs on RE2, so time grows linearly with the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::app {

struct ReadableText {
  std::optional<std::string> title;  // none when absent or empty once cleaned
  std::string text;                  // blocks joined by one blank line
  bool operator==(const ReadableText&) const = default;
};

// The page's og:title (only when the property comes before the content),
// else its <title>; and the blocks of its <article> or <main> when that
// holds more than 400 characters, else of the whole page, each at least 40
// characters, not mostly link text, and either a sentence or longer than
// 120 characters; a block equal to an earlier one is dropped.
ReadableText readable_text(std::string_view html);

// The 18 named references this reader knows ("&amp;", "&nbsp;" as a plain
// space, ...) and decimal "&#65;" or hexadecimal "&#x41;" references; a
// reference that names no character (a surrogate, past U+10FFFF, digits
// outside the radix) is removed.
std::string decode_html_entities(std::string_view text);

// The first group of every case-insensitive match of `pattern` in `text`,
// in order; matches where the group took no part are skipped, and an
// invalid pattern gives nothing.
std::vector<std::string> capture_groups(std::string_view pattern, std::string_view text);

}  // namespace travik::app
