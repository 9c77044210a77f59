/*
 * Runs card HTML through sanitize_card_html and compares the result mostly with exact strings, so
 * a change in how the output is spelled shows up as well as a change in what is kept. Tables of
 * cases cover link targets that must go, addresses that stay and the fate of pictures. The picture
 * results and an escaped script tag are also cleaned a second time and must come back unchanged.
 */
#include "core/ai/store/card_html_sanitizer.h"

#include <gtest/gtest.h>

namespace travik::ai {
namespace {

// The name is used only in the failure message, to tell which row of a table failed.
struct Case {
  const char* name;
  const char* html;
  const char* expected;
};

// The scheme is judged on the decoded address: hex 61 is "a", decimal 9 is a tab inside the word,
// and decimal 106 is "j" even without its semicolon. A link loses its target but keeps its text,
// while a script or svg element goes with its content. In the Markdown case the inner pair of
// parentheses belongs to the target, so "#" replaces all of it.
TEST(SanitizeCardHtml, ScriptAddressesInEveryEncodingLoseTheirTarget) {
  const Case cases[] = {
      {"plain", R"h(<a href="javascript:alert(1)">x</a>)h", "<a>x</a>"},
      {"hex entity", R"h(<a href="jav&#x61;script:alert(1)">x</a>)h", "<a>x</a>"},
      {"named colon", R"h(<a href="javascript&colon;alert(1)">x</a>)h", "<a>x</a>"},
      {"tab entity", R"h(<a href="java&#9;script:alert(1)">x</a>)h", "<a>x</a>"},
      {"decimal without semicolon", R"h(<a href="&#106avascript:alert(1)">x</a>)h", "<a>x</a>"},
      {"leading blanks and case", "<a href=\" \x01JaVaScRiPt:alert(1)\">x</a>", "<a>x</a>"},
      {"unquoted vbscript", "<a href=vbscript:msgbox title=t>x</a>", R"h(<a title="t">x</a>)h"},
      {"data image", R"h(<img src='data:image/png;base64,AAAA'>)h", ""},
      {"handler attribute", R"h(<b onclick="alert(1)" class="k">x</b>)h", R"h(<b class="k">x</b>)h"},
      {"script element", "a<script>alert(1)</script>b", "ab"},
      {"svg", R"h(<svg><a href="javascript:alert(1)">x</a></svg>ok)h", "ok"},
      {"markdown link", "[x](javascript:alert(1))h", "[x](#)h"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_card_html(c.html), c.expected) << c.name;
}

// Starting with /media/ is not enough to stay: the path that climbs out with ".." is dropped. An
// ampersand already escaped in a query is not escaped twice.
TEST(SanitizeCardHtml, WebAndMediaAddressesStay) {
  const Case cases[] = {
      {"https", R"h(<a href="https://example.org/a?b=1&amp;c=2">x</a>)h",
       R"h(<a href="https://example.org/a?b=1&amp;c=2">x</a>)h"},
      {"media picture", R"h(<img src="/media/pic.png">)h", "![image](/media/pic.png)"},
      {"media traversal", R"h(<img src="/media/../secret.png">)h", ""},
      {"relative elsewhere", R"h(<a href="notes.html">x</a>)h", "<a>x</a>"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_card_html(c.html), c.expected) << c.name;
}

// The card view loads nothing from the web, so a drafted card keeps only
// pictures of the media folder; a web picture becomes a link that says it
// was not kept, whether the model wrote an img or Markdown.
TEST(SanitizeCardHtml, OnlyMediaPicturesStayAndWebPicturesBecomeLinks) {
  const Case cases[] = {
      {"web img", R"h(<img src="https://upload.example.org/a.png">)h",
       R"h(<a href="https://upload.example.org/a.png">Web picture, not kept</a>)h"},
      {"web img with a description", R"h(A cell <img alt="Mitochondrion" src="http://x.example/m.jpg">.)h",
       R"h(A cell <a href="http://x.example/m.jpg">Web picture, not kept: Mitochondrion</a>.)h"},
      {"markdown web picture", "Look: ![Krebs cycle](https://x.example/k.png) here",
       R"h(Look: <a href="https://x.example/k.png">Web picture, not kept: Krebs cycle</a> here)h"},
      {"markdown media picture", "![diagram](/media/k.png)", "![diagram](/media/k.png)"},
      {"markdown data picture", "a![x](data:image/png;base64,AAAA)b", "ab"},
      {"two markdown pictures", "![](https://a.example/1.png)![](/media/2.png)",
       R"h(<a href="https://a.example/1.png">Web picture, not kept</a>![](/media/2.png))h"},
      {"unclosed markdown", "![x](https://a.example/1.png", "![x](https://a.example/1.png"},
  };
  for (const Case& c : cases) {
    const std::string once = sanitize_card_html(c.html);
    EXPECT_EQ(once, c.expected) << c.name;
    // The output itself holds links and Markdown pictures, so a second pass must take them as
    // finished; otherwise repeated cleaning would keep changing the card.
    EXPECT_EQ(sanitize_card_html(once), once) << c.name << " (cleaned again)";
  }
}

// An escaped ">" comes out bare while "<" and "&" stay escaped. Without a bare "<" no tag can
// start, so the code remains text.
TEST(SanitizeCardHtml, EscapedCodeStaysTextInsideItsCodeBlock) {
  EXPECT_EQ(sanitize_card_html("<pre><code class=\"language-cpp\">std::vector&lt;int&gt; v;\n"
                               "if (a &amp;&amp; b) {}</code></pre>"),
            "<pre><code class=\"language-cpp\">std::vector&lt;int> v;\n"
            "if (a &amp;&amp; b) {}</code></pre>");
  // An escaped tag never becomes markup, however often the text is cleaned.
  std::string once = sanitize_card_html("&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_EQ(once, "&lt;script>alert(1)&lt;/script>");
  EXPECT_EQ(sanitize_card_html(once), once);
  EXPECT_EQ(sanitize_card_html("a<br>b <p>c</p>"), "a\nb c");
}

// Five thousand tags are opened and none is closed. The exact output is left open: the word must
// survive and no "<" may remain.
TEST(SanitizeCardHtml, DeepNestingIsReducedToItsText) {
  std::string html;
  for (int i = 0; i < 5000; ++i) html += "<b>";
  html += "deep";
  std::string cleaned = sanitize_card_html(html);
  EXPECT_NE(cleaned.find("deep"), std::string::npos);
  EXPECT_EQ(cleaned.find('<'), std::string::npos);
}

}  // namespace
}  // namespace travik::ai
