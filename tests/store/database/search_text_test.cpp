// The text of card HTML that the full-text index holds.
#include <gtest/gtest.h>

#include <string>

#include "core/store/search_text.h"

namespace travik::store {
namespace {

// Runs card_search_text over a table of HTML fragments and compares the whole result. Tags such as
// p and br each leave one space, while b and span leave nothing, so "un<b>believ</b>able" stays
// one word. Style, script and comment blocks go together with their content, even when never
// closed.
TEST(CardSearchTextTest, KeepsWhatAReaderSees) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"plain words", "plain words"},
      {"<p>one</p><p>two</p>", " one  two "},
      {"line<br>break", "line break"},
      {"un<b>believ</b>able <SPAN class=x>x</SPAN>y", "unbelievable xy"},
      {"<style>.a { color: red }</style>seen", " seen"},
      {"<SCRIPT>if (a</b) x()</script >after", " after"},
      {"<script>never closed", " "},
      {"<img alt=\"a>b\" src='c.png'>after", " after"},
      {"<!-- a note -->x<!-- open", " x "},
      {"<!doctype html><?xml x?>t", "  t"},
      {"a < b and 2<3", "a < b and 2<3"},
      {"caf&eacute; &amp; cr&#232;me &#x263A; &nbsp;", "caf\u00e9 & cr\u00e8me \u263a \u00a0"},
      {"hy&shy;phen", "hyphen"},
      {"&unknown; &amp no semicolon", "&unknown; &amp no semicolon"},
      {"&#0; &#x110000; &#99999999999;", "\ufffd \ufffd \ufffd"},
      {"", ""},
  };
  // Spaces count here: "</p><p>" must leave two, one for each tag.
  for (const auto& c : cases) EXPECT_EQ(card_search_text(c.html), c.text) << c.html;
}

}  // namespace
}  // namespace travik::store
