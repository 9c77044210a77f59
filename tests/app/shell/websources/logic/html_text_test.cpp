#include "app/shell/websources/logic/html_text.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

// A sentence of exactly `length` ASCII characters ending in ".".
std::string sentence(std::size_t length) { return std::string(length - 1, 'a') + "."; }

std::string paragraph(const std::string& text) { return "<p>" + text + "</p>"; }

TEST(HtmlText, ReferencesDecode) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"no references", "no references"},
      {"Example &amp; Co", "Example & Co"},
      {"&#x41;&#65;", "AA"},
      {"&#X41;", "&#X41;"},
      {"a&#12a;b", "ab"},
      {"a&#xD800;b", "ab"},
      {"a&#x110000;b", "ab"},
      {"a&#x10FFFF;b", "a\U0010FFFFb"},
      {"a&#99999999999;b", "ab"},
      {"&nbsp;", " "},
      {"a&#0;b", "a\uFFFDb"},  // no NUL in the text
      {"&amp;lt;", "<"},       // named references one after another, as written
      {"&ldquo;Caf&#233;&rdquo; &mdash; 3&times;2&deg;", "\u201CCaf\u00E9\u201D \u2014 3\u00D72\u00B0"},
      {"&AMP; &unknown;", "&AMP; &unknown;"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_html_entities(c.in), c.out) << c.in;
}

TEST(HtmlText, TheTitleComesFromOgTitleElseTheTitleElement) {
  struct Case {
    std::string html;
    std::optional<std::string> title;
  } cases[] = {
      {R"(<meta property="og:title" content="Example &amp; Co"><title>Other</title>)", "Example & Co"},
      {R"(<META PROPERTY='og:title' CONTENT='Loud'>)", "Loud"},
      // Content before property is not recognised: the title element holds.
      {R"(<meta content="Ignored" property="og:title"><title>Caf&#233; <b>menu</b></title>)", "Caf\u00E9 menu"},
      {"<title>  \n </title>", std::nullopt},
      {"<p>no title at all</p>", std::nullopt},
      // A matching og:title that cleans to nothing is not replaced by <title>.
      {R"(<meta property="og:title" content="<b></b>"><title>Fallback</title>)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readable_text(c.html).title, c.title) << c.html;
}

TEST(HtmlText, BlocksAreJudgedByLengthPunctuationAndLinks) {
  const std::string long_words = std::string(121, 'w');
  struct Case {
    std::string body;
    std::string text;
  } cases[] = {
      {paragraph(std::string(38, 'a') + "."), ""},
      {paragraph(sentence(40)), sentence(40)},
      {paragraph(std::string(120, 'w')), ""},
      {paragraph(long_words), long_words},
      // Mostly link text: dropped; half link text: kept.
      {"<li><a href=x>" + std::string(30, 'l') + "</a> and a bit.</li>", ""},
      {"<li><a href=x>" + std::string(20, 'l') + "</a>" + std::string(19, 'm') + ".</li>",
       std::string(20, 'l') + std::string(19, 'm') + "."},
      // Runs of white space, no-break spaces among them, become one space.
      {"<p>  one&nbsp;\u00A0 two\n\tthree " + std::string(30, 'x') + ".</p>",
       "one two three " + std::string(30, 'x') + "."},
      // A repeat is dropped where it repeats; the first stays first.
      {paragraph(sentence(50)) + paragraph(sentence(45)) + paragraph(sentence(50)),
       sentence(50) + "\n\n" + sentence(45)},
      // param and preview are no block tags; a self-closing br is.
      {"<p>" + sentence(30) + "<param x>" + sentence(30) + "<br/>" + sentence(41) + "</p>",
       sentence(30) + sentence(30) + "\n\n" + sentence(41)},
  };
  for (const auto& c : cases) EXPECT_EQ(readable_text("<body>" + c.body + "</body>").text, c.text) << c.body;
}

TEST(HtmlText, ArticleOrMainReplaceThePageOnlyPast400Characters) {
  const std::string outside = paragraph("Outside the article there is this sentence.");
  // "<p>" + 393 characters + "</p>" is 400 characters of inner HTML.
  const std::string inner_400 = paragraph(sentence(393));
  const std::string inner_401 = paragraph(sentence(394));
  EXPECT_EQ(readable_text(outside + "<article>" + inner_400 + "</article>").text,
            "Outside the article there is this sentence.\n\n" + sentence(393));
  EXPECT_EQ(readable_text(outside + "<article>" + inner_401 + "</article>").text, sentence(394));
  // A short article leaves the choice to <main>.
  EXPECT_EQ(
      readable_text(outside + "<article>" + paragraph(sentence(41)) + "</article><main>" + inner_401 + "</main>").text,
      sentence(394));
}

TEST(HtmlText, FurnitureScriptsAndCommentsAreLeftOut) {
  const std::string kept = sentence(60);
  for (const char* furniture : {"script", "style", "noscript", "svg", "nav", "header", "footer", "aside", "form",
                                "iframe", "template", "button", "select"}) {
    const std::string html = "<article><" + std::string(furniture) + " class=x><p>" + sentence(70) + "</p></" +
                             furniture + ">" + paragraph(kept) + std::string(400, ' ') + "</article>";
    EXPECT_EQ(readable_text(html).text, kept) << furniture;
  }
  EXPECT_EQ(readable_text("<!-- <p>" + sentence(70) + "</p> -->" + paragraph(kept)).text, kept);
  // Without its closing tag a script stays; its text is judged like any other.
  EXPECT_EQ(readable_text("<script>" + sentence(45)).text, sentence(45));
}

TEST(HtmlText, CaptureGroupsSkipsWhatDidNotTakePart) {
  EXPECT_EQ(capture_groups("<a\\b[^>]*>([\\s\\S]*?)</a>", "<A href=1>one</A> <a>two</a>"),
            (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(capture_groups("x|(y)", "xyx"), std::vector<std::string>{"y"});
  EXPECT_TRUE(capture_groups("(unclosed", "unclosed").empty());
}

}  // namespace
}  // namespace travik::app
