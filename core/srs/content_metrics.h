// What a card's text says about how long an answer should take.
#pragma once

#include <cstdint>
#include <string_view>

namespace travik::srs {

struct ContentMetrics {
  int64_t word_count = 0;    // maximal runs of characters that are not Unicode white space
  bool has_formula = false;  // "$", "\(" or "\["
  bool has_image = false;    // "!["
  bool has_code = false;     // a Markdown code fence

  static ContentMetrics from_content(std::string_view text);
  // from_content of the front and back joined by one blank, without
  // building the joined text: the blank ends any word and none of the
  // marks contains a blank, so the two sides add up.
  static ContentMetrics of_card(std::string_view front, std::string_view back);

  // Milliseconds a typical answer takes: 240 per word plus extras for
  // formulas, images and code, at least 2000.
  double expected_answer_ms() const;
};

}  // namespace travik::srs
