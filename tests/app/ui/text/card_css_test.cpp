/*
 * Checks how a card's CSS is stored as a marked block ahead of the front's text. embed_card_css
 * writes the block and extract_card_css splits it off again; block() spells out the expected bytes
 * by hand, so an error shared by both functions would still show. The later tests feed in CSS that
 * contains the block's own closing pieces and expect it back unchanged.
 */
#include "app/ui/text/card_css.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

// The block as stored, built by hand from its pieces.
std::string block(const std::string& css) {
  return "<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\n" + css + "\n</style>\n<!--TRAVIK-CSS-END-->\n";
}

TEST(CardCssTest, JoinWritesTheFixedBytesAroundTheCss) {
  const std::string front = embed_card_css("p{color:red}", "<p>Hi</p>");
  EXPECT_EQ(front, block("p{color:red}") + "<p>Hi</p>");
  // 53 bytes up to the CSS, 12 of CSS, 32 after it and 9 of body: 106 in all.
  EXPECT_EQ(front.size(), 53u + 12u + 32u + 9u);
  EXPECT_EQ(extract_card_css(front), (CardCssSplit{"p{color:red}", "<p>Hi</p>"}));
}

TEST(CardCssTest, EmptyCssWritesNoBlock) {
  EXPECT_EQ(embed_card_css("", "<p>Hi</p>"), "<p>Hi</p>");
  // Only a truly empty string skips the block. Spaces are stored, though splitting trims them to
  // no CSS, as OnlySpacesGivesNoCss below shows.
  EXPECT_EQ(embed_card_css("  ", "<p>Hi</p>"), block("  ") + "<p>Hi</p>");
}

struct SplitCase {
  // Becomes part of the test's name, so GoogleTest needs it unique and made of letters and digits.
  const char* name;
  std::string front;
  CardCssSplit split;
};

class CardCssSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(CardCssSplitTest, Splits) { EXPECT_EQ(extract_card_css(GetParam().front), GetParam().split); }

// White space ahead of the block is dropped, and one line feed after the end marker belongs to the
// block; a second one, or a "\r\n", stays in the body. If other text comes first or the end marker
// is absent, the whole input is the body.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardCssSplitTest,
    testing::Values(SplitCase{"Empty", "", {"", ""}}, SplitCase{"NoBlock", "<p>plain</p>", {"", "<p>plain</p>"}},
                    SplitCase{"CssTrimmed", block(" a{}\n") + "<p>x</p>", {"a{}", "<p>x</p>"}},
                    SplitCase{"OnlySpacesGivesNoCss", block("  ") + "<p>x</p>", {"", "<p>x</p>"}},
                    SplitCase{"EmptyBody", block("a{}"), {"a{}", ""}},
                    SplitCase{"BodyKeepsItsOwnLineFeed", block("a{}") + "\nX", {"a{}", "\nX"}},
                    SplitCase{"LeadingSpaceDropped", " \n\t" + block("a{}") + "<p>P</p>", {"a{}", "<p>P</p>"}},
                    SplitCase{"TextBeforeMarker", "x" + block("a{}"), {"", "x" + block("a{}")}},
                    SplitCase{"NoEndMarker",
                              "<!--TRAVIK-CSS-START-->\n<style>a{}</style>\n<p>",
                              {"", "<!--TRAVIK-CSS-START-->\n<style>a{}</style>\n<p>"}},
                    SplitCase{"CarriageReturnKept", block("a{}") + "\r\n<p>", {"a{}", "\r\n<p>"}},
                    SplitCase{"BlockWithoutStyle", "<!--TRAVIK-CSS-START-->junk<!--TRAVIK-CSS-END-->\nB", {"", "B"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// CSS that would end the style element or spell the end marker survives a
// save and a reload whole, and the stored block is never cut short.
TEST(CardCssTest, CssThatCouldEndTheBlockIsEscapedNotCut) {
  const std::string body = "<p>body</p>";
  for (const std::string& css :
       {std::string(R"(a::after{content:"</style><b>x</b>"})"), std::string("/* <!--TRAVIK-CSS-END--> */ p{}"),
        std::string(R"(b::before{content:"</STYLE>"})")}) {
    SCOPED_TRACE(css);
    const std::string front = embed_card_css(css, body);
    EXPECT_EQ(front.find("</style>"), front.rfind("</style>")) << "one closing tag only";
    // HTML tag names ignore case, so the capital spelling would close the element too.
    EXPECT_EQ(front.find("</STYLE>"), std::string::npos);
    EXPECT_EQ(front.find(kCardCssEndMarker), front.rfind(kCardCssEndMarker)) << "one end marker only";
    // Splitting undoes the escape, so the CSS comes back as it was typed.
    EXPECT_EQ(extract_card_css(front), (CardCssSplit{css, body}));
  }
}

TEST(CardCssTest, EscapeIsTheCssEscapeOfTheSameCharacters) {
  // Any "</" is escaped, not just the style tag. In a CSS string "\/" means "/", so the page shows
  // the same content.
  EXPECT_EQ(embed_card_css(R"(a{content:"</x>"})", ""), block(R"(a{content:"<\/x>"})"));
}

}  // namespace
}  // namespace travik::ui
