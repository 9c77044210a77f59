/*
 * Pins the canonical form of a field's HTML, in which differences of spelling such as tag case,
 * quote style, "<br/>" against "<br>" and the kind of white space between tags disappear. Text
 * that does not start with a block tag is wrapped in a paragraph, and blank input becomes empty.
 * Each table row is rewritten twice to show that the result is stable.
 */
#include "card_editor/logic/html_canonicalizer.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

struct CanonicalCase {
  const char* name;
  const char* html;
  const char* canonical;
};

class HtmlCanonicalizerTest : public testing::TestWithParam<CanonicalCase> {};

// The second pass must change nothing; a paragraph wrapped again or a quote rewritten again would
// show up here.
TEST_P(HtmlCanonicalizerTest, RewritesAndIsIdempotent) {
  const std::string once = canonicalize_html(GetParam().html);
  EXPECT_EQ(once, GetParam().canonical);
  EXPECT_EQ(canonicalize_html(once), once);
}

// Whether to wrap depends on the first thing after leading white space, and the whole tag name
// counts, so "<param>" and "<progress>" are not mistaken for "<p>". Wrapped text keeps its outer
// spaces, while spaces before a leading block tag are dropped. Single quotes become double only if
// the value holds no double quote, since the attribute would otherwise end early. An attribute
// name is lowered only where the equals sign touches it, and its value keeps its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlCanonicalizerTest,
    testing::Values(CanonicalCase{"Empty", "", ""}, CanonicalCase{"OnlySpace", " \n\t ", ""},
                    CanonicalCase{"WordWrapped", "word", "<p>word</p>"},
                    CanonicalCase{"SpanWrapped", "<span>x</span>", "<p><span>x</span></p>"},
                    CanonicalCase{"LeadingSpaceThenDiv", "  <div>x</div>", "<div>x</div>"},
                    CanonicalCase{"UpperCaseBlock", "<P>x</P>", "<p>x</p>"},
                    CanonicalCase{"UpperCaseHeading", "<H2>T</H2>", "<h2>T</h2>"},
                    CanonicalCase{"CommentWrapped", "<!-- Note -->x", "<p><!-- Note -->x</p>"},
                    CanonicalCase{"ParamIsNoBlock", "<param>", "<p><param></p>"},
                    CanonicalCase{"ProgressIsNoBlock", "<progress></progress>", "<p><progress></progress></p>"},
                    CanonicalCase{"WrappedKeepsOuterSpaces", " word ", "<p> word </p>"},
                    CanonicalCase{"SingleQuotesBecomeDouble", "<p class='a'>x</p>", "<p class=\"a\">x</p>"},
                    CanonicalCase{"SingleQuotesAroundDoubleKept", "<p title='say \"hi\"'>x</p>",
                                  "<p title='say \"hi\"'>x</p>"},
                    CanonicalCase{"SpaceBetweenTags", "<p>a</p>\n  <p>b</p>", "<p>a</p> <p>b</p>"},
                    CanonicalCase{"TouchingTagsStayTouching", "<p>a</p><p>b</p>", "<p>a</p><p>b</p>"},
                    CanonicalCase{"WhiteSpaceContent", "<p>\n</p>", "<p> </p>"},
                    CanonicalCase{"SelfClosingBr", "<br/>", "<p><br></p>"},
                    CanonicalCase{"UpperCaseSelfClosingBr", "<BR />", "<p><br></p>"},
                    CanonicalCase{"ImageKeepsAttributes", "<p><img src=\"a.png\" alt=\"x\" /></p>",
                                  "<p><img src=\"a.png\" alt=\"x\"></p>"},
                    CanonicalCase{"SelfClosingDivUntouched", "<div/>", "<div/>"},
                    CanonicalCase{"UpperCaseDivAndAttribute", "<DIV CLASS='Big'>x</DIV>", "<div class=\"Big\">x</div>"},
                    CanonicalCase{"TabBeforeAttribute", "<p\tclass=\"a\">x</p>", "<p class=\"a\">x</p>"},
                    CanonicalCase{"SpacedEqualsKeepsCase", "<p CLASS = \"a\">x</p>", "<p CLASS = \"a\">x</p>"},
                    CanonicalCase{"DoctypeKeepsCase", "<!DOCTYPE html><P>x</P>", "<p><!DOCTYPE html><p>x</p></p>"},
                    CanonicalCase{"RunningTextLowered", "<p>a B=c</p>", "<p>a b=c</p>"}),
    [](const testing::TestParamInfo<CanonicalCase>& info) { return info.param.name; });

// White space between tags shrinks to one space but is never removed, because browsers may show a
// gap there; the line feed in the first text therefore remains as a space.
TEST(HtmlCanonicalizerTest, SeparatedAndTouchingParagraphsDiffer) {
  EXPECT_NE(canonicalize_html("<p>a</p>\n<p>b</p>"), canonicalize_html("<p>a</p><p>b</p>"));
}

}  // namespace
}  // namespace travik::card_editor
