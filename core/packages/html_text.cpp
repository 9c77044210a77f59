/*
 * Reduces HTML to text by a chain of replacements whose order matters: line breaks and bare divs
 * become line feeds before the catch-all pattern deletes the remaining tags, and entities are
 * decoded only after that, so `&lt;b&gt;` survives as the text `<b>` and is not removed as a tag.
 */
#include "core/packages/html_text.h"

#include "core/packages/html_shared_patterns.h"
#include "core/packages/regex_passes.h"
#include "core/store/types/text_replace.h"

namespace travik::packages {
namespace {

const RE2& any_tag_pattern() {
  // Needs a character between the brackets, so `<>` stays.
  static const FixedPattern pattern(R"(<[^>]+>)");
  return pattern;
}

// Decoded one pass each, in this order: "&amp;lt;" ends as "<".
std::string decode_common_entities(std::string_view text) {
  std::string out = replace_text(text, "&nbsp;", " ");
  out = replace_text(out, "&amp;", "&");
  out = replace_text(out, "&lt;", "<");
  out = replace_text(out, "&gt;", ">");
  out = replace_text(out, "&quot;", "\"");
  out = replace_text(out, "&#39;", "'");
  return out;
}

}  // namespace

std::string strip_html(std::string_view html) {
  if (html.empty()) return {};
  std::string text = replace_all(html, line_break_tag_pattern(), "\n");
  text = replace_all(text, div_open_tag_pattern(), "\n");
  text = replace_all(text, div_close_tag_pattern(), "");
  text = replace_all(text, any_tag_pattern(), "");
  text = decode_common_entities(text);
  text = replace_all(text, blank_line_run_pattern(), "\n\n");
  return std::string(trim_unicode_space(text));
}

}  // namespace travik::packages
