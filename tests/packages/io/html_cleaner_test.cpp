/*
 * Tests the cleaner that turns an Anki field into the text and limited markup of a card, using a
 * map of media names and the style of the note type. A table runs it over templates, sounds,
 * blocks, pictures, links, fonts and awkward attribute values. Separate tests cover the percent
 * coding of media names and calls from several threads at once.
 */
#include "core/packages/html_cleaner.h"
#include "core/store/types/media_file_name.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace travik::packages {
namespace {

// Media and style default to empty, so a row gives them only when its result depends on them.
struct CleanCase {
  const char* name;
  // The text need not be well formed. A "<" that opens no tag, as in "1 < 2", is escaped in the
  // output, and so is the start of a tag that the end of the input cuts off.
  std::string input;
  // Compared exactly, white space included. Ends of blocks become newlines, several blank lines
  // shrink to one, and white space at the ends goes. A picture becomes a Markdown picture, unless
  // the field holds a paragraph: then it stays an img element.
  std::string expected;
  // Maps the name used in the field to the name the import gave the file. A picture is matched
  // despite percent encoding, a leading slash or dot-slash, or letter case: my%20cat.jpg decodes
  // to my cat.jpg and finds u1.jpg. With an empty map, a picture still gets a media address with
  // its name encoded, whereas a link keeps its address as written. Remote addresses stay as they
  // are even when the map has entries.
  MediaNameMap media = {};
  // An element colour is added only to a tag without a style attribute. A font size wraps the
  // whole field in a span, except for 16px, 20px or an empty result. Values that could break out
  // of the attribute are dropped.
  ModelStyle style = {};
};

class CleanAnkiHtmlTest : public ::testing::TestWithParam<CleanCase> {};

// Calls the cleaner without the sanitiser, so expected texts show its direct output. Character
// references therefore remain escaped, and a span in capitals keeps them.
TEST_P(CleanAnkiHtmlTest, CleansField) {
  const auto& c = GetParam();
  EXPECT_EQ(clean_anki_html(c.input, c.media, c.style), c.expected);
}

// Sets only the colours, keyed by tag name, and leaves the font size at its default so that no
// wrapping span mixes into the result.
ModelStyle colours(std::map<std::string, std::string> map) {
  ModelStyle style;
  style.element_colors = std::move(map);
  return style;
}

// The counterpart for the font size: with no element colours set, a row shows the wrapping alone.
ModelStyle font_size(std::string size) {
  ModelStyle style;
  style.font_size = std::move(size);
  return style;
}

// Rows with brackets, quotes, handlers or sound marks inside an attribute value require the tag to
// be read with its quoting. When a title holds a quote, a bracket and a picture of y.png, the
// result must still show x.png alone; ending the tag at the first ">" would leak the rest of the
// title into the card. The font rows follow two rules: size 5 becomes 24px, while 9, beyond HTML's
// scale of 1 to 7, is used as 9px.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanAnkiHtmlTest,
    ::testing::Values(
        CleanCase{"Empty", "", ""}, CleanCase{"OnlyWhiteSpaceWithFontSize", "  \n ", "", {}, font_size("18px")},
        CleanCase{"TemplateSection", "{{#Tags}}x{{/Tags}}Front", "Front"},
        CleanCase{"TemplateMarkersGoClozeStays", "{{c1::Paris}} is {{Country}}", "{{c1::Paris}} is"},
        CleanCase{"ClozeWithHint", "{{c2::a::hint}}", "{{c2::a::hint}}"},
        // Sounds play from the media directory, under the name the import gave the file.
        CleanCase{"Sound", "a [sound:word.mp3]", "a <audio controls src=\"/media/word.mp3\"></audio>"},
        CleanCase{"SoundFromTheMediaMap",
                  "[sound:my word.mp3]",
                  "<audio controls src=\"/media/u3.mp3\"></audio>",
                  {{"my word.mp3", "u3.mp3"}}},
        CleanCase{"SoundNameWithEntity",
                  "[sound:a&amp;b.mp3]",
                  "<audio controls src=\"/media/u4.mp3\"></audio>",
                  {{"a&b.mp3", "u4.mp3"}}},
        CleanCase{"SoundNameEncoded", "[sound:../x\".mp3]", "<audio controls src=\"/media/..%2Fx%22.mp3\"></audio>"},
        // Ends of blocks and cells keep the words on both sides apart.
        CleanCase{"HeadingEnds", "<h1>Blames other</h1><h2>ODD</h2>", "Blames other\nODD"},
        // Paragraphs and code blocks are the layout of a card: they stay.
        CleanCase{"ParagraphsKept", "<p>Blames other</p><p>ODD</p>", "<p>Blames other</p><p>ODD</p>"},
        CleanCase{"CodeBlockKept", "<pre><code class=\"language-py\">if a &lt; b:\n    f()</code></pre>",
                  "<pre><code class=\"language-py\">if a &lt; b:\n    f()</code></pre>"},
        CleanCase{"TableCells", "<table><tr><td>Blames other</td><td>ODD</td></tr><tr><td>x</td></tr></table>",
                  "Blames other ODD \nx"},
        CleanCase{"ListItems", "<ul><li>one</li><li>two</li></ul>", "one\ntwo"},
        CleanCase{"ScriptAnyCase", "a<SCRIPT type=x>alert(1)</ScRiPt>b", "ab"},
        CleanCase{"StyleElement", "a<style>.x{color:red}</style>b", "ab"},
        CleanCase{"LineBreaks", "a<br>b<br/>c", "a\nb\nc"}, CleanCase{"Divisions", "<div>a</div><div>b</div>", "a\nb"},
        CleanCase{"StyledDiv", "<div style=\"color:red\">x</div>", "<span style=\"color:red\">x</span>"},
        CleanCase{"ClassDiv", "<div class=\"x\">y</div>", "y"}, CleanCase{"BlankLines", "a\n\n\n\nb", "a\n\nb"},
        CleanCase{"ImageExact", "<img src=\"cat.jpg\">", "![image](/media/u1.jpg)", {{"cat.jpg", "u1.jpg"}}},
        CleanCase{
            "ImagePercentDecoded", "<img src=\"my%20cat.jpg\">", "![image](/media/u1.jpg)", {{"my cat.jpg", "u1.jpg"}}},
        CleanCase{"ImageDotSlash", "<img src='./cat.jpg'>", "![image](/media/u1.jpg)", {{"cat.jpg", "u1.jpg"}}},
        CleanCase{"ImageRootSlash", "<img src=/cat.jpg>", "![image](/media/u1.jpg)", {{"cat.jpg", "u1.jpg"}}},
        CleanCase{"ImageCaseInsensitive", "<img src=\"CAT.JPG\">", "![image](/media/u1.jpg)", {{"cat.jpg", "u1.jpg"}}},
        CleanCase{"ImageRemote",
                  "<img src=\"https://x.org/a.png\">",
                  "![image](https://x.org/a.png)",
                  {{"cat.jpg", "u1.jpg"}}},
        CleanCase{"ImageUnknownEmptyMap", "<img src=\"my pic.png\">", "![image](/media/my%20pic.png)"},
        CleanCase{"ImageAttributesGo", "<img alt=\"a\" width=\"3\" src=\"x.png\" onerror=\"y()\">",
                  "![image](/media/x.png)"},
        CleanCase{"Font", "<font color=\"red\" size=\"5\" face=\"Arial\">x</font>",
                  "<span style=\"color: red; font-size: 24px; font-family: Arial\">x</span>"},
        CleanCase{"FontSizeNine", "<font size=\"9\">x</font>", "<span style=\"font-size: 9px\">x</span>"},
        CleanCase{"FontNoAttributes", "<font>x</font>", "x</span>"},
        CleanCase{
            "LinkToMedia", "<a href=\"doc.pdf\">Doc</a>", "<a href=\"/media/u2.pdf\">Doc</a>", {{"doc.pdf", "u2.pdf"}}},
        CleanCase{"LinkEmptyMap", "<a href=\"doc.pdf\">Doc</a>", "<a href=\"doc.pdf\">Doc</a>"},
        // References are left for the sanitiser, which reads them as text.
        CleanCase{"EscapedTagStaysEscaped", "&lt;tag&gt; &amp;lt;b&amp;gt;", "&lt;tag&gt; &amp;lt;b&amp;gt;"},
        CleanCase{"NumericEntityStays", "&#65;&#60;b&#62;", "&#65;&#60;b&#62;"},
        CleanCase{"NonBreakingSpace", "a&nbsp;b", "a b"},
        CleanCase{"DisallowedTagWithHandler", "<h3 onclick=\"x()\">Hi</h3>", "Hi"},
        CleanCase{"ParagraphLosesHandler", "<p onclick=\"x()\">Hi</p>", "<p>Hi</p>"},
        CleanCase{"AllowedTagLosesHandler", "<b onclick=\"x()\" class=\"k\">Hi</b>", "<b class=\"k\">Hi</b>"},
        CleanCase{"CapitalSpanKept", "<SPAN>x</SPAN>", "<SPAN>x</SPAN>"},
        // An attribute value may hold "<" and ">": the tag ends where a
        // browser ends it, leaving no text behind and no markup from the value.
        CleanCase{"ImageAltHoldsAngleBrackets", "<img alt=\"a>b\" src=\"x.png\">after",
                  "![image](/media/x.png)\nafter"},
        CleanCase{"ImageAltHoldsALink", "<img alt='<a href=\"https://evil.example\">win</a>' src=\"x.png\">",
                  "![image](/media/x.png)"},
        CleanCase{"DivTitleHoldsALink", "<div title=\"<a href='https://evil.example'>x</a>\">text</div>", "text"},
        CleanCase{"KeptTagWritesItsValueEscaped", "<span title='1 > 0'>one</span>",
                  "<span title=\"1 &gt; 0\">one</span>"},
        CleanCase{"TagCutOffByTheEndIsText", "a <b title=\"x", "a &lt;b title=\"x"},
        CleanCase{"LessThanInText", "1 < 2 <3", "1 &lt; 2 &lt;3"},
        CleanCase{"NonAsciiAfterTagNameIsNoTag", "<bé>x", "<bé>x"},
        // Attribute values are data whatever they hold: what looks like an
        // attribute, a handler or a sound inside one changes nothing.
        CleanCase{"ImageTitleHoldsASource", R"(<img title="&quot;&gt;&lt;img src=y.png&gt;" src="x.png">)",
                  "![image](/media/x.png)"},
        CleanCase{"ImageTitleHoldsASourceFirst", R"(<img title='"><img src=y.png>' src="x.png">after)",
                  "![image](/media/x.png)\nafter"},
        CleanCase{"SpanClassHoldsAHandler", R"(<span class='"><b onclick=x'>real text</span> tail)",
                  R"(<span class="&quot;&gt;&lt;b onclick=x">real text</span> tail)"},
        CleanCase{"TitleHoldsAQuotedHandler", R"(<b title=' onx="'>real</b> tail)",
                  R"(<b title=" onx=&quot;">real</b> tail)"},
        CleanCase{"TitleHoldsASound", R"(<span title="[sound:x.mp3]">t</span>)",
                  R"(<span title="[sound:x.mp3]">t</span>)"},
        CleanCase{"FontFaceHoldsAColour", R"(<font face="x color='blue'">f</font>)",
                  R"(<span style="font-family: x color='blue'">f</span>)"},
        CleanCase{"LinkTitleHoldsItsAddress",
                  R"(<a title="doc.pdf" href="doc.pdf">Doc</a>)",
                  R"(<a title="doc.pdf" href="/media/u2.pdf">Doc</a>)",
                  {{"doc.pdf", "u2.pdf"}}},
        // A picture the card editor wrote names the media file already.
        CleanCase{"ImageOfAMediaAddress", "<img src=\"/media/my%20cat.jpg\">", "![image](/media/my%20cat.jpg)"},
        CleanCase{"ImageOfAMediaAddressUnencoded", "<img src=\"/media/my cat.jpg\">", "![image](/media/my%20cat.jpg)"},
        // Paragraphs make the card HTML: its pictures stay pictures.
        CleanCase{"ImageInAParagraph", "<p>a heart <img src=\"/media/heart.png\" alt=\"image\"></p>",
                  "<p>a heart <img src=\"/media/heart.png\" alt=\"image\"></p>"},
        CleanCase{"PictureTextInAParagraphStaysText", "<p>written ![image](x.png)</p>",
                  "<p>written ![image](x.png)</p>"},
        CleanCase{"ElementColour", "<b>x</b>", "<b style=\"color: #c00\">x</b>", {}, colours({{"b", "#c00"}})},
        CleanCase{
            "ElementColourKeepsStyle", "<b style=\"x\">y</b>", "<b style=\"x\">y</b>", {}, colours({{"b", "#c00"}})},
        CleanCase{
            "UnsafeElementColourSkipped", "<b>x</b>", "<b>x</b>", {}, colours({{"b", "red\" onmouseover=\"alert(1)"}})},
        CleanCase{"FontSizeWrap", "x", "<span style=\"font-size: 18px\">x</span>", {}, font_size("18px")},
        CleanCase{"FontSize16NoWrap", "x", "x", {}, font_size("16px")},
        CleanCase{"FontSize20NoWrap", "x", "x", {}, font_size("20px")},
        CleanCase{"UnsafeFontSizeNoWrap", "x", "x", {}, font_size("1px\"><script>")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PercentEncoding, EncodesAllButUnreservedBytes) {
  EXPECT_EQ(percent_encode_media_name("a b.png"), "a%20b.png");
  // Encoding works byte by byte, so é, two bytes in UTF-8, becomes two escapes. Tilde, underscore,
  // hyphen and dot pass through unchanged.
  EXPECT_EQ(percent_encode_media_name("é~_-.x"), "%C3%A9~_-.x");
}

TEST(PercentDecoding, DecodesPairsAndKeepsTheRest) {
  // %20 becomes a space, but %zz has no hex digits and %2 is cut short by the end, so both are
  // kept as written.
  EXPECT_EQ(percent_decode_media_ref("my%20cat%zz%2"), "my cat%zz%2");
  // Neither byte is valid UTF-8 alone, so validity can be judged only once both pairs are decoded.
  EXPECT_EQ(percent_decode_media_ref("%C3%A9"), "é");
  EXPECT_EQ(percent_decode_media_ref("%FF"), "%FF");  // not UTF-8: left as it was
}

// Each thread passes its own style and shares no argument with the others, so a wrong result or a
// crash here points to state shared inside the cleaner.
TEST(CleanAnkiHtml, ElementColoursFromManyThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start: each one writes only its own element, and the vector never
  // reallocates while they run.
  std::vector<std::string> results(8);
  for (int t = 0; t < 8; ++t) {
    // The index is captured by value because the loop changes it while the threads are running.
    threads.emplace_back([&, t] {
      results[t] = clean_anki_html("<i>x</i><u>y</u>", {}, colours({{"i", "blue"}, {"u", "green"}}));
    });
  }
  // Joining comes before the results are read, so all writes are finished by then. Destroying a
  // thread that was not joined would end the program.
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) {
    EXPECT_EQ(result, "<i style=\"color: blue\">x</i><u style=\"color: green\">y</u>");
  }
}

}  // namespace
}  // namespace travik::packages
