// The explanation's Markdown: prose and fenced code split line by line, and
// prose turned into escaped StyledText of inline Markdown only.
#include "app/features/explanations/logic/explain_markdown.h"

#include <gtest/gtest.h>

namespace travik::explanations {
namespace {

using Kind = MarkdownSegment::Kind;

// Brace initialisation fills the members by position, kind before text, so reordering
// MarkdownSegment would break both helpers.
MarkdownSegment prose(std::string text) { return {Kind::prose, std::move(text)}; }
MarkdownSegment code(std::string text) { return {Kind::code, std::move(text)}; }

// One row of the table: the raw text and the segments it must split into, in order. The name only
// labels a failure.
struct SplitCase {
  const char* name;
  std::string raw;
  std::vector<MarkdownSegment> segments;
};

// A line is a fence when three backticks are its first non-blank characters, whatever follows
// them, so "  ```  trailing" still closes a block. Prose is trimmed at both ends, while code keeps
// its bytes: the lines "  a", "\tb" and an empty one become "  a\n\tb\n". Segments with nothing
// but blanks are dropped.
TEST(ExplainMarkdownSplit, SplitsProseAndFencedCode) {
  const SplitCase cases[] = {
      {"empty", "", {}},
      {"prose, fence with language, code, fence, prose",
       "p\n```swift\nx\n```\nq",
       {prose("p"), code("x"), prose("q")}},
      {"fence around blank lines yields nothing", "```\n   \n  \n```", {}},
      {"prose then an empty fence", "p\n\n\n```", {prose("p")}},
      {"indented fence counts", "a\n   ```\nb\n  ```  trailing\nc", {prose("a"), code("b"), prose("c")}},
      {"mid-line backticks do not", "say ``` here\nmore", {prose("say ``` here\nmore")}},
      {"unterminated fence is code", "p\n```\npartial", {prose("p"), code("partial")}},
      {"code keeps indentation and a trailing line feed", "```\n  a\n\tb\n\n```", {code("  a\n\tb\n")}},
      {"prose keeps inner blank lines", "  one\n\ntwo  \n", {prose("one\n\ntwo")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_markdown_segments(c.raw), c.segments) << c.name;
  }
}

// Only inline spans become tags. Block markers stay as typed apart from escaping, so "> " turns
// into "&gt; ". A line feed becomes <br>, and two leading spaces become two &nbsp; so the indent
// survives.
TEST(ExplainMarkdownInline, StylesInlineMarkdownAndKeepsBlockSyntaxAsTyped) {
  const std::pair<const char*, const char*> cases[] = {
      {"a **bold** word", "a <b>bold</b> word"},
      {"use `x < y`", "use <font face=\"monospace\">x &lt; y</font>"},
      {"# not a heading", "# not a heading"},
      {"- not a list", "- not a list"},
      {"1. not a list", "1. not a list"},
      {"> not a quote", "&gt; not a quote"},
      {"---", "---"},
      {"line one\nline two", "line one<br>line two"},
      {"  indented", "&nbsp;&nbsp;indented"},
      {"*emphasis* stays", "<i>emphasis</i> stays"},
  };
  for (const auto& [raw, styled] : cases) {
    EXPECT_EQ(inline_markdown_styled(raw), styled) << raw;
  }
}

// Model text is hostile: markup stays text, pictures become their alt text
// and only http and https links keep a target.
TEST(ExplainMarkdownInline, NeverPassesMarkupPicturesOrForeignLinks) {
  // The adjacent literals join into one input, so every form passes through the same call.
  const std::string styled = inline_markdown_styled(
      "<img src=http://127.0.0.1:9/x.png> ![alt](http://127.0.0.1:9/y.png) "
      "[web](https://example.org/a?b=1&c=2) [app](travik://add-friend) [file](file:///etc/passwd) "
      "[js](javascript:alert(1))");
  EXPECT_EQ(styled.find("<img"), std::string::npos);
  // Finding the escaped tag shows the markup was kept as visible text, not silently removed.
  EXPECT_NE(styled.find("&lt;img src=http://127.0.0.1:9/x.png&gt;"), std::string::npos);
  // The two pictures have different file names because x.png rightly remains as text, while y.png
  // must vanish with its address.
  EXPECT_EQ(styled.find("y.png"), std::string::npos);
  // The ampersand inside the target is escaped too, since it sits in an attribute.
  EXPECT_NE(styled.find("<a href=\"https://example.org/a?b=1&amp;c=2\">web</a>"), std::string::npos);
  EXPECT_EQ(styled.find("travik://"), std::string::npos);
  EXPECT_EQ(styled.find("file:"), std::string::npos);
  EXPECT_EQ(styled.find("javascript:"), std::string::npos);
}

// The surviving asterisks show that styling was skipped, and the &lt; shows that escaping was not.
// The input is 7 + 307200 bytes long, and only its start is compared.
TEST(ExplainMarkdownInline, AnOverlongTextIsEscapedUnstyled) {
  const std::string raw = "**<b>**" + std::string(300 * 1024, 'x');
  const std::string styled = inline_markdown_styled(raw);
  EXPECT_TRUE(styled.starts_with("**&lt;b&gt;**"));
}

// A stream grows its text fragment by fragment: the kept renderer draws
// every state exactly as a fresh one would.
TEST(ExplainMarkdownRenderer, AGrowingTextRendersAsAFreshOne) {
  const std::string full = "Why **ATP**?\n\n```c\nint x;\n```\nThen `ADP` and [more](https://example.org).";
  // This renderer lives outside the loop, so whatever it remembers from shorter prefixes is
  // carried into the next call.
  MarkdownRenderer kept;
  // The loop runs from the empty text up to and including the full one, cutting through half-typed
  // markers, the fence and the link. The text is plain ASCII, so no cut splits a character.
  for (std::size_t end = 0; end <= full.size(); ++end) {
    MarkdownRenderer fresh;
    const std::string prefix = full.substr(0, end);
    ASSERT_EQ(kept.render(prefix), fresh.render(prefix)) << prefix;
  }
  const auto& last = kept.render(full);
  // The size is asserted first because the lines below index into the result. Prose comes back
  // styled, code as plain text.
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0], prose("Why <b>ATP</b>?"));
  EXPECT_EQ(last[1], code("int x;"));
}

}  // namespace
}  // namespace travik::explanations
