/*
 * Scans card text for its word count and for formula, image and code marks, then turns these into
 * an expected answer time. Front and back are measured separately and combined, and the time is
 * computed from the combined metrics.
 */
#include "core/srs/content_metrics.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace travik::srs {

namespace {

int64_t count_words(std::string_view text) {
  int64_t words = 0;
  bool in_word = false;
  int32_t offset = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (offset < length) {
    bool space = false;
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      // ASCII white space: tab to carriage return, and the blank.
      space = (byte >= 0x09 && byte <= 0x0D) || byte == 0x20;
      ++offset;
    } else {
      UChar32 c;
      // Moves offset past the whole sequence, valid or not, so the loop always advances.
      U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, length, c);
      // An invalid byte sequence (c < 0) counts as a word character.
      space = c >= 0 && u_isUWhiteSpace(c);
    }
    // A word is counted at its first character, so runs of white space add nothing and a word at
    // the end of the text needs no closing blank.
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

}  // namespace

ContentMetrics ContentMetrics::from_content(std::string_view text) {
  ContentMetrics metrics;
  metrics.word_count = count_words(text);
  metrics.has_formula = text.find('$') != std::string_view::npos || text.find("\\(") != std::string_view::npos ||
                        text.find("\\[") != std::string_view::npos;
  metrics.has_image = text.find("![") != std::string_view::npos;
  metrics.has_code = text.find("```") != std::string_view::npos;
  return metrics;
}

ContentMetrics ContentMetrics::of_card(std::string_view front, std::string_view back) {
  const ContentMetrics a = from_content(front);
  const ContentMetrics b = from_content(back);
  // Positional initialization: the values must follow the order in which the fields are declared.
  return ContentMetrics{a.word_count + b.word_count, a.has_formula || b.has_formula, a.has_image || b.has_image,
                        a.has_code || b.has_code};
}

double ContentMetrics::expected_answer_ms() const {
  double expected = 240.0 * static_cast<double>(word_count);
  if (has_formula) expected += 2000.0;
  if (has_image) expected += 1500.0;
  if (has_code) expected += 1000.0;
  // Eight plain words give 1920 and are raised to 2000; ten words with a formula give 2400 + 2000
  // = 4400.
  return std::max(2000.0, expected);
}

}  // namespace travik::srs
