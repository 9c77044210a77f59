/*
 * Joins a card's CSS to its body and splits the two apart again. Embedding escapes the CSS and
 * wraps it between the markers; extraction finds the markers by plain search, takes the style
 * content from between them and undoes the escapes. Both directions must therefore keep the same
 * replacement pairs and the same line feeds around the markers.
 */
#include "app/ui/text/card_css.h"

#include <unicode/uchar.h>

#include "app/ui/text/icu_text.h"
#include "core/store/types/text_replace.h"

namespace travik::ui {
namespace {

// The first style element of the block, shortest content up to "</style>".
const CompiledPattern& style_element() {
  // [\s\S] is used because '.' would stop at a line break, and CSS usually spans lines.
  static const CompiledPattern pattern(u"<style\\b[^>]*>([\\s\\S]*?)</style>");
  return pattern;
}

std::string escape_css(std::string_view css) { return replace_text(replace_text(css, "</", "<\\/"), "<!", "<\\!"); }

std::string unescape_css(std::string css) { return replace_text(replace_text(css, "<\\/", "</"), "<\\!", "<!"); }

// Offset in UTF-16 units of the first character after leading white space
// (characters whose first code point is White_Space).
int32_t leading_space_end(const icu::UnicodeString& text) {
  int32_t at = 0;
  while (at < text.length() && u_isUWhiteSpace(text.char32At(at))) at = text.moveIndex32(at, 1);
  return at;
}

std::string style_content(const icu::UnicodeString& block) {
  auto match = style_element().matcher(block);
  UErrorCode status = U_ZERO_ERROR;
  // Without a style element the CSS comes back empty, yet the caller still takes the whole block
  // off the body.
  if (!match || !match->find(status) || U_FAILURE(status)) return {};
  const icu::UnicodeString content = match->group(1, status);
  if (U_FAILURE(status)) return {};
  return to_utf8(trim_white_space(content));
}

}  // namespace

CardCssSplit extract_card_css(std::string_view front) {
  const icu::UnicodeString text = to_unicode(front);
  const icu::UnicodeString start_marker = to_unicode(kCardCssStartMarker);
  const icu::UnicodeString end_marker = to_unicode(kCardCssEndMarker);
  const int32_t start = leading_space_end(text);
  // ICU limits the compared range to the text, so a front shorter than the marker simply compares
  // unequal. The body returned here keeps its leading white space.
  if (text.compare(start, start_marker.length(), start_marker) != 0) return {"", std::string(front)};

  const int32_t block_start = start + start_marker.length();
  const int32_t block_end = text.indexOf(end_marker, block_start);
  if (block_end < 0) return {"", std::string(front)};

  const icu::UnicodeString block(text, block_start, block_end - block_start);
  int32_t tail = block_end + end_marker.length();
  // Only the one line feed that embed_card_css writes is dropped; a second one belongs to the
  // body.
  if (tail < text.length() && text.charAt(tail) == u'\n') ++tail;
  return {unescape_css(style_content(block)), to_utf8(icu::UnicodeString(text, tail))};
}

std::string embed_card_css(std::string_view css, std::string_view body) {
  if (css.empty()) return std::string(body);
  std::string front;
  // The fixed parts take 53 + 32 = 85 bytes, so 96 spare bytes hold them without a second
  // allocation.
  front.reserve(css.size() + body.size() + 96);
  front.append(kCardCssStartMarker).append("\n<style data-travik-card-css>\n");
  front.append(escape_css(css)).append("\n</style>\n");
  front.append(kCardCssEndMarker).append("\n").append(body);
  return front;
}

}  // namespace travik::ui
