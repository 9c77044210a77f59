/*
 * Feeds strip_html a table of inputs and compares the plain text it returns, with one separate
 * test for bytes that are not valid UTF-8.
 */
#include "core/packages/html_text.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

struct StripCase {
  const char* name;
  std::string input;
  std::string expected;
};

class StripHtmlTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripHtmlTest, GivesPlainText) { EXPECT_EQ(strip_html(GetParam().input), GetParam().expected); }

// The order of steps shows in two rows. Tags go before entities are decoded, or the `<b>` made
// from `&lt;b&gt;` would be removed as a tag; and `&amp;` is decoded before `&lt;`, so `&amp;lt;`
// ends as `<`. The result can therefore hold markup characters again and is text, not HTML. A
// division with a class on it does not break the line: `a` and `b` join as `ab`.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripHtmlTest,
    ::testing::Values(
        StripCase{"Empty", "", ""}, StripCase{"OnlyWhiteSpace", " \n\t\u3000 ", ""},
        StripCase{"LineBreaks", "a<br>b<BR />c", "a\nb\nc"}, StripCase{"Divisions", "<div>a</div><div>b</div>", "a\nb"},
        StripCase{"TagsGoTextStays", "<p>Hello <b>World</b></p>", "Hello World"},
        StripCase{"ScriptTextStays", "<script>alert(1)</script>x", "alert(1)x"},
        StripCase{"EscapedTagBecomesText", "&lt;b&gt;", "<b>"}, StripCase{"AmpersandDecodedFirst", "&amp;lt;", "<"},
        StripCase{"NamedEntities", "a&nbsp;b &quot;q&quot; &#39;s&#39;", "a b \"q\" 's'"},
        StripCase{"OtherNumericEntitiesStay", "&#x27;&#65;", "&#x27;&#65;"},
        StripCase{"BlankLinesShrink", "a\n\n\n\nb", "a\n\nb"},
        StripCase{"MarkersPassThrough", "{{c1::Paris}} [sound:a.mp3]", "{{c1::Paris}} [sound:a.mp3]"},
        StripCase{"LoneAngleStays", "1 < 2", "1 < 2"}, StripCase{"UnicodeSpaceTrimmed", "\u00a0\u2003x\u2029", "x"},
        StripCase{"AttributesGoWithTag", "<a href=\"x\" onclick=\"y()\">link</a>", "link"},
        StripCase{"DivWithAttributesIsNoLineBreak", "a<div class=\"k\">b</div>", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripHtml, KeepsInvalidUtf8BytesAtTheEnds) {
  // A stray continuation byte 0x85 is not U+0085 and must not be trimmed.
  EXPECT_EQ(strip_html("\x85x\x85"), "\x85x\x85");
}

}  // namespace
}  // namespace travik::packages
