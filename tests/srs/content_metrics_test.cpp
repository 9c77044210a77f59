/*
 * Checks how text is measured for the expected answer time: words are counted across Unicode white
 * space, and marks for formulas, images and code add fixed amounts to a per-word time. The last
 * test ties the two entry points together, requiring of_card on two sides to agree with
 * from_content on the sides joined by one blank.
 */
#include "core/srs/content_metrics.h"

#include <gtest/gtest.h>

#include <string>

namespace travik::srs {
namespace {

TEST(ContentMetricsTest, CountsWordsAcrossUnicodeWhiteSpace) {
  struct Case {
    const char* text;
    int64_t words;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\xA0break"
  // would swallow the b. The invalid byte 0xFF is not a separator, so that row is one word.
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {"one", 1},
      {" two  words ", 2},
      {"tab\tnew\nline\rform\ffeed\vvertical", 6},
      {"no\xC2\xA0"
       "break",
       2},  // U+00A0 no-break space
      {"ideo\xE3\x80\x80"
       "graphic",
       2},  // U+3000 ideographic space
      {"caf\xC3\xA9 cr\xC3\xA8me", 2},
      {"bad\xFF"
       "byte",
       1},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentMetrics::from_content(c.text).word_count, c.words) << c.text;
}

TEST(ContentMetricsTest, MarksAndExpectedTime) {
  // Three words at 240 ms give 720, which the floor raises to 2000.
  const auto plain = ContentMetrics::from_content("a b c");
  EXPECT_EQ(plain.expected_answer_ms(), 2000.0);  // the floor
  const auto rich = ContentMetrics::from_content("Compute \\(x\\) ![plot](p.png) ```code``` and more words here");
  EXPECT_TRUE(rich.has_formula);
  EXPECT_TRUE(rich.has_image);
  EXPECT_TRUE(rich.has_code);
  // The text has eight words, so the sum is 1920 + 4500 = 6420. The words alone lie below 2000 and
  // are not raised, which shows that the floor applies to the total.
  EXPECT_EQ(rich.expected_answer_ms(), 240.0 * rich.word_count + 2000 + 1500 + 1000);
  EXPECT_TRUE(ContentMetrics::from_content("costs $5").has_formula);
  EXPECT_TRUE(ContentMetrics::from_content("\\[a\\]").has_formula);
  EXPECT_FALSE(ContentMetrics::from_content("``not a fence``").has_code);
  EXPECT_FALSE(ContentMetrics::from_content("![").has_formula);
}

TEST(ContentMetricsTest, CardSidesCountAsIfJoinedByABlank) {
  struct Case {
    const char* front;
    const char* back;
  };
  // Several rows put half a mark on each side, such as a backslash and a bracket or two backticks
  // and one. The blank must keep them apart. Likewise E2 80 and 83 would form the em space U+2003
  // if glued together directly.
  const Case cases[] = {
      {"What is the capital of France?", "Paris"},
      {"", ""},
      {"word", ""},
      {"ends with a backslash \\", "(starts with a bracket"},
      {"half a fence ``", "`"},
      {"!", "[not an image]"},
      {"trailing space ", " leading space"},
      {"cut short \xE2\x80",
       "\x83"
       "continues"},
      {"$",
       "no\xC2\xA0"
       "break"},
      {"```", "![x](y.png)"},
  };
  for (const Case& c : cases) {
    const auto joined = ContentMetrics::from_content(std::string(c.front) + " " + c.back);
    const auto sides = ContentMetrics::of_card(c.front, c.back);
    EXPECT_EQ(sides.word_count, joined.word_count) << c.front << "|" << c.back;
    EXPECT_EQ(sides.has_formula, joined.has_formula) << c.front << "|" << c.back;
    EXPECT_EQ(sides.has_image, joined.has_image) << c.front << "|" << c.back;
    EXPECT_EQ(sides.has_code, joined.has_code) << c.front << "|" << c.back;
  }
}

}  // namespace
}  // namespace travik::srs
