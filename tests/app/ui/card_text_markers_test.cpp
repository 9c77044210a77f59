// The markers of stored card text, reduced to what a reader sees.
#include <gtest/gtest.h>

#include "app/ui/text/card_text_markers.h"

namespace travik::ui {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(CardTextMarkers, MarkdownBecomesWhatTheReaderSees) {
  const Case cases[] = {
      // An imported back: rules, bold field names and picture lines.
      {"\n\n---\n**Image**\n<span style=\"font-size: 150%\">![image](/media/u1.PNG)</span>",
       "\n\n\nImage\n<span style=\"font-size: 150%\">[image]</span>"},
      {"see ![](https://x.test/a.png) and ![Heart](/media/h.png)", "see [image] and [Heart]"},
      {"[the docs](https://x.test/doc) say so", "the docs say so"},
      {"__under__ and **bold**", "under and bold"},
      {"* * *\n___\nend", "\n\nend"},
      // Not markers: a lone star, an unclosed pair, brackets without an
      // address, a rule mixing marks, a link broken over lines.
      {"2 * 3 = 6", "2 * 3 = 6"},
      {"**open", "**open"},
      {"[note] (later)", "[note] (later)"},
      {"-*-", "-*-"},
      {"[a\n](b)", "[a\n](b)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(without_markdown_markers(c.input), c.expected) << c.input;
  // Where the pictures are shown, their marks go.
  EXPECT_EQ(without_markdown_markers("a ![x](/media/x.png) b [link](y)", PictureText::Dropped), "a  b link");
}

TEST(CardTextMarkers, ClozeDeletionsShowTheirAnswers) {
  const Case cases[] = {
      {"It ended in {{1913}}.", "It ended in 1913."},
      {"{{c2::Paris::city}} and {{Rome::city}}", "Paris and Rome"},
      {"{{c12::x}}", "x"},
      {"{{cat}}", "cat"},
      {"open {{ only", "open {{ only"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_cloze_answers(c.input), c.expected) << c.input;
}

TEST(CardTextMarkers, FirstPictureSource) {
  const Case cases[] = {
      {"<span style=\"font-size: 150%\">![image](/media/u1.PNG)</span>", "/media/u1.PNG"},
      {"text <IMG class=\"x\" SRC='/media/a b.png'> then ![image](/media/later.png)", "/media/a b.png"},
      {"<img alt=\"srcset\" src=/media/c.png>", "/media/c.png"},
      {"[link](/media/doc.pdf) and ![broken](\n) then ![ok](/media/d.png)", "/media/d.png"},
      {"<img alt=\"none\">", ""},
      {"no picture", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(first_picture_source(c.input), c.expected) << c.input;
}

// Card text comes from outside: a line of unclosed brackets must not cost
// a scan per bracket.
TEST(CardTextMarkers, UnclosedBracketsStayLinear) {
  const std::string brackets(1024 * 1024, '[');
  EXPECT_EQ(without_markdown_markers(brackets + "](x"), brackets + "](x");
}

}  // namespace
}  // namespace travik::ui
