// Stored card text as one short plain line.
#include <gtest/gtest.h>

#include "app/ui/text/card_text_line.h"

namespace travik::ui {
namespace {

TEST(CardTextLine, ReadsAsTheCardShowsIt) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"<b>Bonjour</b>&nbsp;&amp; <i>salut</i>", "Bonjour & salut"},
      {"<span style=\"font-size: 150%\">![image](/media/u1.PNG)</span>", "[image]"},
      {"The war ended in {{1913}}.\n\n---\n**Source**\nnotes", "The war ended in 1913. Source notes"},
      {"&amp;lt;b&amp;gt;", "&lt;b&gt;"},
      {"a < b", "a < b"},
      {"  \n ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(card_text_line(c.text, 40), c.line) << c.text;
}

TEST(CardTextLine, LongLinesAreCutAtAWordWithAnEllipsis) {
  EXPECT_EQ(card_text_line("What is the capital city of France?", 20), "What is the capital\u2026");
  // One long word is cut where the limit falls, never inside a character.
  EXPECT_EQ(card_text_line("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 4), "\u00e9\u00e9\u00e9\u00e9\u2026");
  EXPECT_EQ(card_text_line("exactly ten", 11), "exactly ten");
}

}  // namespace
}  // namespace travik::ui
