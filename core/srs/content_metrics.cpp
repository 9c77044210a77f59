#include "core/srs/content_metrics.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace travik::srs {

namespace {

// ASCII white space: tab to carriage return, and the blank.
bool is_ascii_space(unsigned char byte) { return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20; }

// The marks are ASCII, and ASCII bytes never occur inside a multi-byte
// character (nor are they taken into an invalid one), so they are looked
// for byte by byte in the same pass that counts the words.
struct MarkScanner {
  bool formula = false;
  bool image = false;
  bool code = false;
  int backquotes_in_a_row = 0;

  void ascii(std::string_view text, size_t at) {
    const char c = text[at];
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    if (c == '$' || (c == '\\' && (next == '(' || next == '['))) formula = true;
    if (c == '!' && next == '[') image = true;
    backquotes_in_a_row = c == '`' ? backquotes_in_a_row + 1 : 0;
    if (backquotes_in_a_row >= 3) code = true;
  }

  void other() { backquotes_in_a_row = 0; }
};

}  // namespace

ContentMetrics ContentMetrics::from_content(std::string_view text) {
  ContentMetrics metrics;
  MarkScanner marks;
  bool in_word = false;
  int32_t offset = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (offset < length) {
    bool space = false;
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      space = is_ascii_space(byte);
      marks.ascii(text, static_cast<size_t>(offset));
      ++offset;
    } else {
      UChar32 c;
      U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, length, c);
      // An invalid byte sequence (c < 0) counts as a word character.
      space = c >= 0 && u_isUWhiteSpace(c);
      marks.other();
    }
    if (!space && !in_word) ++metrics.word_count;
    in_word = !space;
  }
  metrics.has_formula = marks.formula;
  metrics.has_image = marks.image;
  metrics.has_code = marks.code;
  return metrics;
}

ContentMetrics ContentMetrics::of_card(std::string_view front, std::string_view back) {
  const ContentMetrics a = from_content(front);
  const ContentMetrics b = from_content(back);
  return ContentMetrics{a.word_count + b.word_count, a.has_formula || b.has_formula, a.has_image || b.has_image,
                        a.has_code || b.has_code};
}

double ContentMetrics::expected_answer_ms() const {
  double expected = 240.0 * static_cast<double>(word_count);
  if (has_formula) expected += 2000.0;
  if (has_image) expected += 1500.0;
  if (has_code) expected += 1000.0;
  return std::max(2000.0, expected);
}

}  // namespace travik::srs
