/*
 * Checks sanitize_imported_card_html by exact output: a table feeds it card texts, and each result
 * goes through the function a second time, so an expected string must also be one the function
 * leaves unchanged. Further tests take it to deep nesting, run it on the output of
 * clean_anki_html, and ask is_allowed_card_url directly about single addresses. The expected
 * strings mix HTML with Markdown, because link targets are judged in both forms. The tests share
 * no state and can run in any order.
 */
#include "core/packages/html_sanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/packages/html_cleaner.h"

namespace travik::packages {
namespace {

struct SanitizeCase {
  // Becomes the suffix of the test's name, so GoogleTest needs it unique in the table and made of
  // ASCII letters, digits and underscores.
  const char* name;
  std::string input;
  std::string expected;
};

class SanitizeCardHtmlTest : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(SanitizeCardHtmlTest, KeepsOnlyTheAllowList) {
  const auto& c = GetParam();
  std::string once = sanitize_imported_card_html(c.input);
  EXPECT_EQ(once, c.expected);
  // A second pass catches output that changes when it is cleaned again. `Tom & Jerry` first gives
  // `Tom &amp; Jerry`, and the second pass must not give `Tom &amp;amp; Jerry`; likewise two
  // paragraphs already parted by a line feed must not gain another.
  EXPECT_EQ(sanitize_imported_card_html(once), once) << "not idempotent";
}

// Block and row ends give a line feed but a cell end gives a space, and none is left at the ends
// of the text: cells x and y, then a row with z, give `x y\nz`. A refused address on an HTML link
// costs it the attribute while the link stays, but a refused Markdown target is replaced by `#`.
// Brackets inside a title are written as `&#93;&#40;`, so they cannot close a Markdown link around
// the tag. A new row needs an expected text that is already in the function's output form.
INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizeCardHtmlTest,
    ::testing::Values(
        SanitizeCase{"Empty", "", ""},
        SanitizeCase{"PlainTextKept", "Tom & Jerry: 1 > 0 {{c1::x::y}}", "Tom &amp; Jerry: 1 > 0 {{c1::x::y}}"},
        SanitizeCase{"LessThanEscaped", "1 < 2 <3", "1 &lt; 2 &lt;3"},
        SanitizeCase{"AmpersandBeforeNameEscaped", "&amp;lt;", "&amp;lt;"},
        SanitizeCase{"AllowedTagsKept", "<b class=\"k\">a</b><i>b</i><SPAN title=\"t\">c</SPAN>",
                     "<b class=\"k\">a</b><i>b</i><span title=\"t\">c</span>"},
        SanitizeCase{"UnclosedTagClosed", "<b>x", "<b>x</b>"},
        SanitizeCase{"OtherTagsUnwrapped", "<ul><li>a</li></ul><table><tr><td>b</td></tr></table>", "a\nb"},
        SanitizeCase{"BlockAndCellEndsSeparate",
                     "<h1>Blames other</h1><li>ODD</li><table><tr><td>x</td><td>y</td></tr><tr><td>z</td></tr></table>",
                     "Blames other\nODD\nx y\nz"},
        // Paragraphs and code blocks are the layout of a card: they stay.
        SanitizeCase{"ParagraphsKept", "<p>one</p><p class=\"k\" onclick=\"x()\">two</p>",
                     "<p>one</p>\n<p class=\"k\">two</p>"},
        SanitizeCase{"CodeBlockKept", "<pre><code class=\"language-c\">if (a &lt; b)\n  f(&amp;x);</code></pre>",
                     "<pre><code class=\"language-c\">if (a &lt; b)\n  f(&amp;x);</code></pre>"},
        SanitizeCase{"CodeBlockLeadingLineFeedKept", "<pre>\n\nx</pre>", "<pre>\n\nx</pre>"},
        SanitizeCase{"CodeBlockLeadingBreakKept", "<pre><br>x</pre>", "<pre>\n\nx</pre>"},
        // The parser closes the paragraph before the block and drops the
        // line feed that opens it.
        SanitizeCase{"CodeBlockInsideParagraph", "<p>a<pre>\nx</pre>b</p>", "<p>a</p>\n<pre>x</pre>\nb<p></p>"},
        SanitizeCase{"InlineCodeKept", "use <code>std::move</code>", "use <code>std::move</code>"},
        SanitizeCase{"CodeLinkStillChecked", "<pre><a href=\"javascript:x\">k</a></pre>", "<pre><a>k</a></pre>"},
        // The parser nests a link in a link around a table; read again that
        // would come apart, so only the outer link stays.
        SanitizeCase{"LinkInsideLinkUnwrapped", "<a href=\"https://x.org\">a<table><a href=\"/media/y\">b</a></table>c",
                     "<a href=\"https://x.org\">ab</a>\nc"},
        SanitizeCase{"NoBreakAtTheEnds", "<div><h2>a</h2></div>", "a"},
        SanitizeCase{"EscapedMarkupIsText", "&lt;tag&gt; &amp;lt;", "&lt;tag> &amp;lt;"},
        SanitizeCase{"MediaAudioKept", "<audio controls src=\"/media/a%20b.mp3\" autoplay onplay=x()>t</audio>",
                     "<audio controls src=\"/media/a%20b.mp3\"></audio>"},
        SanitizeCase{"RemoteAudioDropped", "a<audio src=\"https://x.org/a.mp3\"></audio>", "a"},
        SanitizeCase{"AudioTraversalDropped", "a<audio src=\"/media/%2e%2e/x\"></audio>", "a"},
        SanitizeCase{"AudioSourceChildDropped", "<audio><source src=\"/media/a.mp3\"></audio>b", "b"},
        SanitizeCase{"LineBreak", "a<br>b", "a\nb"},
        SanitizeCase{"ScriptDroppedWithContent", "a<script>alert(1)</script>b", "ab"},
        SanitizeCase{"UnclosedScript", "a<script>alert(1)", "a"},
        SanitizeCase{"NestedScriptTrick", "<scr<script>x</script>ipt>alert(1)</script>", "xipt>alert(1)"},
        SanitizeCase{"CommentDropped", "a<!--<script>x</script>-->b", "ab"},
        SanitizeCase{"HandlerDoubleQuoted", "<b onclick=\"alert(1)\">x</b>", "<b>x</b>"},
        SanitizeCase{"HandlerSingleQuoted", "<b onclick='alert(1)'>x</b>", "<b>x</b>"},
        SanitizeCase{"HandlerUnquoted", "<b onclick=alert(1)>x</b>", "<b>x</b>"},
        SanitizeCase{"HandlerUpperCase", "<b ONMOUSEOVER=alert(1)>x</b>", "<b>x</b>"},
        SanitizeCase{"HandlerAfterSlash", "<b/onclick=alert(1)>x</b>", "<b>x</b>"},
        SanitizeCase{"HandlerAfterNewline", "<b\nonclick\n=\nalert(1)>x</b>", "<b>x</b>"},
        SanitizeCase{"ImageWithOnerror", "<img src=x onerror=alert(1)>y", "y"},
        // A picture of a media file or a web address stays, its alt and
        // title as data.
        SanitizeCase{"MediaImageKept", R"x(<p>a <img src="/media/x.png" alt="image" width="9" onerror="y()"></p>)x",
                     R"(<p>a <img src="/media/x.png" alt="image"></p>)"},
        SanitizeCase{"ImageTitleIsData", R"(<img src="/media/x.png" title="&quot;&gt;&lt;img src=y&gt;">)",
                     R"(<img src="/media/x.png" title="&quot;&gt;&lt;img src=y&gt;">)"},
        SanitizeCase{"RemoteImageKept", R"(<img src="https://x.org/a.png">)", R"(<img src="https://x.org/a.png">)"},
        SanitizeCase{"ScriptImageGoes", R"x(<img src="javascript:alert(1)"><img src="/media/../x.png">z)x", "z"},
        SanitizeCase{"SvgOnload", "<svg onload=alert(1)><a href=\"https://x\">k</a></svg>z", "z"},
        SanitizeCase{"MathLink", "<math><mi xlink:href=\"javascript:alert(1)\">m</mi></math>z", "z"},
        SanitizeCase{"IframeDropped", "<iframe src=\"https://x\">t</iframe>z", "z"},
        SanitizeCase{"BodyAttributesDropped", "a<body onload=alert(1)>b", "ab"},
        SanitizeCase{"HttpsLinkKept", "<a href=\"https://example.org/?a=1&amp;b=2\">k</a>",
                     "<a href=\"https://example.org/?a=1&amp;b=2\">k</a>"},
        SanitizeCase{"MediaLinkKept", "<a href=\"/media/u2.pdf\">k</a>", "<a href=\"/media/u2.pdf\">k</a>"},
        SanitizeCase{"MediaTraversalDropped", "<a href=\"/media/../secret\">k</a>", "<a>k</a>"},
        SanitizeCase{"RelativeLinkDropped", "<a href=\"doc.pdf\">k</a>", "<a>k</a>"},
        SanitizeCase{"JavascriptLink", "<a href=\"javascript:alert(1)\">k</a>", "<a>k</a>"},
        SanitizeCase{"EntityEncodedJavascript", "<a href=\"&#106;avascript&#58;alert(1)\">k</a>", "<a>k</a>"},
        SanitizeCase{"ControlCharInScheme", "<a href=\"java&#x09;script:alert(1)\">k</a>", "<a>k</a>"},
        SanitizeCase{"LeadingSpaceScheme", "<a href=\" \x01JaVaScRiPt:alert(1)\">k</a>", "<a>k</a>"},
        SanitizeCase{"DataLink", "<a href='data:text/html,<script>x</script>'>k</a>", "<a>k</a>"},
        SanitizeCase{"VbscriptUnquoted", "<a href=vbscript:x>k</a>", "<a>k</a>"},
        SanitizeCase{"StyleKeepsPlainDeclarations", "<span style=\"color:red; position:fixed\">x</span>",
                     "<span style=\"color: red\">x</span>"},
        SanitizeCase{"StyleUrlDropped", "<span style=\"background:url(javascript:x)\">x</span>", "<span>x</span>"},
        SanitizeCase{"StyleExpressionDropped", "<span style=\"color:expression(alert(1))\">x</span>", "<span>x</span>"},
        SanitizeCase{"MarkdownJavascriptLink", "[x](javascript:alert(1)) ![i](/media/a%20b.png)",
                     "[x](#) ![i](/media/a%20b.png)"},
        SanitizeCase{"ControlCharactersDropped", "a&#19;b&#13;d", "ab\nd"},
        SanitizeCase{"C1ControlDropped", "a&#129;b\u0085c", "ab\uFFFDc"},
        SanitizeCase{"OverlongEntityGivesValidText", "x&#44000000080008;y", "x\uFFFDy"},
        SanitizeCase{"AmpersandBeforeDroppedElement", "&<img src=x>lt;", "&amp;lt;"},
        SanitizeCase{"MarkdownRemoteImageKept", "![image](https://x.org/a.png)", "![image](https://x.org/a.png)"},
        // Removed comments and elements join the text around them; the
        // target is judged on what is left.
        SanitizeCase{"TargetJoinedAcrossComment", "[x](javascript:alert(1)<!---->)", "[x](#)"},
        SanitizeCase{"SchemeSplitByComment", "![i](java<!---->script:alert(1))", "![i](#)"},
        SanitizeCase{"SchemeSplitByDroppedElement", "[x](java<img src=q>script:alert(1))", "[x](#)"},
        SanitizeCase{"SchemeSplitByKeptElementKeepsMarkup", "[x](java<b></b>script:alert(1))", "[x](#<b></b>)"},
        SanitizeCase{"DataTarget", "![i](data:text/html;base64,PHNjcmlwdD4=)", "![i](#)"},
        SanitizeCase{"PointyTarget", "[x](<javascript:alert(1)>)", "[x]()"},
        SanitizeCase{"TargetWithTitle", "[x](javascript:alert(1) \"t\")", "[x](# \"t\")"},
        SanitizeCase{"ReferenceDefinition", "[1]: javascript:alert(1)\n[x][1]", "[1]: #\n[x][1]"},
        SanitizeCase{"ReferenceDefinitionSplit", "a<br>[1]: java<!---->script:x", "a\n[1]: #"},
        SanitizeCase{"ReferenceDefinitionWebKept", "[1]: https://x.org", "[1]: https://x.org"},
        SanitizeCase{"MediaTraversalTarget", "![i](/media/../../etc/passwd)", "![i](#)"},
        SanitizeCase{"EncodedTraversalTarget", "![i](/media/%2e%2e/%2E%2E/x)", "![i](#)"},
        SanitizeCase{"DoubleEncodedTraversalTarget", "![i](/media/%252e%252e/x)", "![i](#)"},
        SanitizeCase{"EntityColonTarget", "[x](javascript&amp;colon;alert(1))", "[x](#)"},
        SanitizeCase{"DotsInNameKept", "![i](/media/a..b.png)", "![i](/media/a..b.png)"},
        SanitizeCase{"LinkSyntaxInAttributeStaysInside", "<span title=\"](javascript:x)\">t</span>",
                     "<span title=\"&#93;&#40;javascript:x&#41;\">t</span>"},
        SanitizeCase{"EncodedTraversalHref", "<a href=\"/media/%2e%2e/x\">k</a>", "<a>k</a>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Far past the depth where markup is kept, only text comes back: the 200,000 spans are gone from
// the expected `xy`, and so is the link, though its text stays. No time is measured here; a walk
// that recursed once per level would risk running out of stack.
TEST(SanitizeCardHtml, DeepNestingGivesItsTextQuickly) {
  const int kDepth = 200000;
  std::string html;
  for (int i = 0; i < kDepth; ++i) html += "<span>";
  html += "x";
  // Placed inside the deepest span, so the text-only result must still tell script content from
  // link text: dropping tags alone would give `xalert(1)y`.
  html += "<script>alert(1)</script><a href=\"javascript:x\">y</a>";
  EXPECT_EQ(sanitize_imported_card_html(html), "xy");
}

// Guards the other side of the depth limit: 200 levels must come back with their markup, where a
// lower limit would leave a bare `x`.
TEST(SanitizeCardHtml, ModerateNestingKeepsItsMarkup) {
  std::string html;
  for (int i = 0; i < 200; ++i) html += "<b>";
  html += "x";
  // Copied after the `x` is added and before the closers, so it holds the opening tags and the
  // text. The input itself stays unclosed, which makes the function supply all 200 closing tags.
  std::string expected = html;
  for (int i = 0; i < 200; ++i) expected += "</b>";
  EXPECT_EQ(sanitize_imported_card_html(html), expected);
}

TEST(SanitizeCardHtml, CleanedAnkiFieldKeepsItsMeaning) {
  // The second argument maps a media name in the card to its stored name, as the `hello.mp3` call
  // below shows. With it empty, `a b.png` keeps its name and only the space is encoded.
  std::string cleaned = clean_anki_html(
      "<div>Q<br><b onclick=\"x()\">bold</b> &amp; <font color=\"red\">red</font></div>"
      "<img src=\"a b.png\"><script>alert(1)</script>",
      {}, {});
  // The line break and the end of the div each become a line feed, the handler and the script go,
  // and the font colour survives as a span style. The image is expected in Markdown form, so the
  // sanitizer has to leave the cleaner's `/media/` target alone.
  EXPECT_EQ(sanitize_imported_card_html(cleaned),
            "Q\n<b>bold</b> &amp; <span style=\"color: red\">red</span>\n![image](/media/a%20b.png)");
  // The sound marker becomes an audio element that uses the mapped name. The escaped `<b>` was
  // text and must stay text: only `<` needs an escape there, so `&gt;` comes back as a plain `>`.
  EXPECT_EQ(sanitize_imported_card_html(
                clean_anki_html("[sound:hello.mp3] &lt;b&gt;x&lt;/b&gt;", {{"hello.mp3", "u1.mp3"}}, {})),
            "<audio controls src=\"/media/u1.mp3\"></audio> &lt;b>x&lt;/b>");
}

TEST(AllowedCardUrl, OnlyWebAndMediaAddresses) {
  EXPECT_TRUE(is_allowed_card_url("HTTPS://x.org"));
  EXPECT_TRUE(is_allowed_card_url("http://x.org"));
  EXPECT_TRUE(is_allowed_card_url("/media/a.png"));
  // `%2f` is an encoded slash, so this is `/media/../` once decoded and would leave the media
  // directory.
  EXPECT_FALSE(is_allowed_card_url("/media/..%2f"));
  // Two leading slashes start a host name, so a browser would go to another site; the `/media/`
  // further on must not count.
  EXPECT_FALSE(is_allowed_card_url("//evil.org/media/x"));
  EXPECT_FALSE(is_allowed_card_url("file:///etc/passwd"));
  // Browsers drop line feeds inside an address, so this would act as a `javascript:` address if
  // the check looked only for that exact word.
  EXPECT_FALSE(is_allowed_card_url("ja\nvascript:x"));
}

}  // namespace
}  // namespace travik::packages
