/*
 * Checks how markdown becomes a flat list of typed blocks, and that large or deeply nested input
 * stays within fixed bounds. Text comes out in two forms: plain, as a reader sees it, and styled,
 * with escaped text inside a few tags. Most tests call parse_markdown and compare the kinds first,
 * then the texts. The last one also feeds the same input to StreamingMarkdown and reads the
 * counters it keeps about its pieces, parsed bytes and nesting.
 */
#include "app/ui/markdown/markdown_blocks.h"

#include "app/ui/markdown/streaming_markdown.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

using BlockKind = MarkdownBlock::Kind;

// Comparing the kinds also fixes the number of blocks, so tests can assert on it before they index
// into the list.
std::vector<BlockKind> kinds(const std::vector<MarkdownBlock>& blocks) {
  std::vector<BlockKind> out;
  for (const auto& block : blocks) out.push_back(block.kind);
  return out;
}

// List items, header cells and row cells are all MarkdownText, so this one helper serves them all.
std::vector<std::string> plains(const std::vector<MarkdownText>& texts) {
  std::vector<std::string> out;
  for (const auto& text : texts) out.push_back(text.plain);
  return out;
}

// Raw HTML comes out as visible text and entities are decoded. A code block loses its language
// word, the indentation before its text and its trailing blank line. A quote joins its paragraphs
// with a newline, while a soft line break becomes a space.
TEST(MarkdownBlocksTest, BlockKindsAndTexts) {
  struct Case {
    const char* markdown;
    std::vector<BlockKind> kinds;
    std::vector<std::string> texts;  // the text of each heading, paragraph, quote or code block
  } cases[] = {
      {"", {}, {}},
      {" \n\t\n ", {}, {}},
      {"word", {BlockKind::paragraph}, {"word"}},
      {"# T\n\nbody", {BlockKind::heading, BlockKind::paragraph}, {"T", "body"}},
      {"```swift\n  let x = 1\n\n```", {BlockKind::codeBlock}, {"let x = 1"}},
      {"```\n\n\n```", {BlockKind::paragraph}, {"```\n\n\n```"}},  // nothing to show: the message as it is
      {"> word", {BlockKind::blockQuote}, {"word"}},
      {"> end.\n>\n> Next", {BlockKind::blockQuote}, {"end.\nNext"}},  // quoted paragraphs keep apart
      {"one\n\n---\n\ntwo", {BlockKind::paragraph, BlockKind::divider, BlockKind::paragraph}, {"one", "", "two"}},
      {"soft\nbreak", {BlockKind::paragraph}, {"soft break"}},
      {"<script>alert(1)</script>", {BlockKind::paragraph}, {"<script>alert(1)</script>"}},
      {"AT&amp;T &#x41;", {BlockKind::paragraph}, {"AT&T A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    const auto blocks = parse_markdown(c.markdown);
    ASSERT_EQ(kinds(blocks), c.kinds);
    // The texts are matched to blocks by position, so a block without text needs an empty entry to
    // hold its place, as the divider between "one" and "two" does.
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(blocks[i].text.plain, c.texts[i]);
  }
}

TEST(MarkdownBlocksTest, HeadingLevels) {
  EXPECT_EQ(parse_markdown("# a")[0].level, 1);
  EXPECT_EQ(parse_markdown("#### x")[0].level, 4);
}

// A nested item takes its place in reading order among the outer items: a, then b from below it,
// then c. Two paragraphs in one item stay one entry, joined by a newline as in "a\nmore".
TEST(MarkdownBlocksTest, ListsAreFlat) {
  struct Case {
    const char* markdown;
    bool ordered;
    std::vector<std::string> items;
  } cases[] = {
      {"- a\n- b", false, {"a", "b"}},
      {"3. a\n4. b", true, {"a", "b"}},
      {"- a\n  - b\n- c", false, {"a", "b", "c"}},
      {"- a\n\n  more\n- b", false, {"a\nmore", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    const auto blocks = parse_markdown(c.markdown);
    // Exactly one block is expected, so a nested list must not open a block of its own.
    ASSERT_EQ(kinds(blocks), std::vector<BlockKind>{BlockKind::list});
    EXPECT_EQ(blocks[0].ordered, c.ordered);
    EXPECT_EQ(plains(blocks[0].items), c.items);
  }
}

TEST(MarkdownBlocksTest, TableCellsStayInTheirColumns) {
  // The empty first cell must stay, or "empty first" would slide under Term. The row with a single
  // cell is filled up with an empty one to the two columns of the header.
  const auto blocks = parse_markdown("| Term | Meaning |\n|---|---|\n| | empty first |\n| only |");
  ASSERT_EQ(kinds(blocks), std::vector<BlockKind>{BlockKind::table});
  EXPECT_EQ(plains(blocks[0].header), (std::vector<std::string>{"Term", "Meaning"}));
  ASSERT_EQ(blocks[0].rows.size(), 2u);
  EXPECT_EQ(plains(blocks[0].rows[0]), (std::vector<std::string>{"", "empty first"}));
  EXPECT_EQ(plains(blocks[0].rows[1]), (std::vector<std::string>{"only", ""}));
}

TEST(MarkdownBlocksTest, InlineStylesBecomeOurOwnEscapedTags) {
  const auto blocks = parse_markdown("Use **bold** and `a<b>` or ~~no~~ *x* & \"q\"");
  ASSERT_EQ(blocks.size(), 1u);
  // The plain form drops the markers and escapes nothing, so a<b> reads as typed.
  EXPECT_EQ(blocks[0].text.plain, "Use bold and a<b> or no x & \"q\"");
  // In the styled form, characters of the message that mean something in markup are escaped, as
  // a&lt;b&gt; shows. The tags left in it are thus the ones the parser wrote itself.
  EXPECT_EQ(blocks[0].text.styled,
            "Use <b>bold</b> and <font face=\"monospace\">a&lt;b&gt;</font> or <s>no</s> <i>x</i> &amp; &quot;q&quot;");
}

TEST(MarkdownBlocksTest, OnlyWebLinksKeepTheirTarget) {
  // A kept address is encoded for its place inside the attribute: & becomes &amp; and each quote
  // becomes %22, so it cannot end the href early. Links with other schemes keep just their label,
  // an image leaves its alt text, and an HTML img tag shows as text.
  struct Case {
    const char* markdown;
    std::string styled;
  } cases[] = {
      {"[site](https://example.org/a?b=1&c=\"2\")", "<a href=\"https://example.org/a?b=1&amp;c=%222%22\">site</a>"},
      {"[add](travik://add-friend?code=1)", "add"},
      {"[f](file:///etc/passwd)", "f"},
      {"[j](javascript:alert(1))", "j"},
      {"![alt text](http://127.0.0.1:9/x)", "alt text"},
      {"<img src=http://127.0.0.1:9/x>", "&lt;img src=http://127.0.0.1:9/x&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    const auto blocks = parse_markdown(c.markdown);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].text.styled, c.styled);
  }
  // The scheme is matched without regard to case, something has to follow the slashes, and a
  // longer word that merely begins with "http" does not pass.
  EXPECT_TRUE(is_openable_link("HTTPS://x.example"));
  EXPECT_FALSE(is_openable_link("https://"));
  EXPECT_FALSE(is_openable_link("httpx://x"));
}

TEST(MarkdownBlocksTest, HostileInputIsBounded) {
  // Deep nesting parses without recursion trouble into one quote.
  const std::string deep = std::string(5000, '>') + " deep";
  const auto quoted = parse_markdown(deep);
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_EQ(quoted[0].text.plain, "deep");
  // A quote nested past the bound is flattened into the deepest one kept:
  // its text stays, in one quote.
  const auto flattened = parse_markdown("> > > > > > > > > > > > one\n>>>>>>>>>>>>>>> two\n\nafter");
  ASSERT_EQ(kinds(flattened), (std::vector<BlockKind>{BlockKind::blockQuote, BlockKind::paragraph}));
  // The two quoted lines carry different numbers of markers, 12 and 15, yet they join with a space
  // like any soft break.
  EXPECT_EQ(flattened[0].text.plain, "one two");
  // A table row is shown up to kMaxTableColumns cells; the rest joins the last.
  std::string header = "|", rule = "|";
  for (int i = 0; i < 40; ++i) {
    header += "h" + std::to_string(i) + "|";
    rule += "---|";
  }
  const auto table = parse_markdown(header + "\n" + rule + "\n|a|b|\n");
  ASSERT_EQ(kinds(table), std::vector<BlockKind>{BlockKind::table});
  // 40 columns are given and the bound is 32: h0 to h30 keep their own cells, and the last cell
  // collects the nine from h31 to h39.
  ASSERT_EQ(table[0].header.size(), kMaxTableColumns);
  EXPECT_EQ(table[0].header[30].plain, "h30");
  EXPECT_EQ(table[0].header.back().plain, "h31 | h32 | h33 | h34 | h35 | h36 | h37 | h38 | h39");
  // A long table goes on in tables of kMaxTableRows rows, every row kept.
  std::string rows = "|a|b|\n|---|---|\n";
  for (int i = 0; i < 120; ++i) rows += "|" + std::to_string(i) + "|x|\n";
  const auto tables = parse_markdown(rows);
  // 120 rows fill three tables as long as kMaxTableRows lies between 40 and 59, so a change beyond
  // that range changes this list of kinds too.
  ASSERT_EQ(kinds(tables), (std::vector<BlockKind>{BlockKind::table, BlockKind::table, BlockKind::table}));
  EXPECT_EQ(plains(tables[0].header), (std::vector<std::string>{"a", "b"}));
  // The header belongs to the first table alone. Code that shows the later ones must cope with an
  // empty header.
  EXPECT_TRUE(tables[1].header.empty());
  EXPECT_EQ(tables[0].rows.size() + tables[1].rows.size() + tables[2].rows.size(), 120u);
  EXPECT_EQ(tables[2].rows.back()[0].plain, "119");
  for (const auto& part : tables) EXPECT_LE(part.rows.size(), kMaxTableRows);
}

// Answers the size of the cap, and bigger, in the shapes that froze the
// window: no block holds more than a piece of the text, every byte goes to
// the parser about once, the parser never nests deeper than the bound, and
// the number of blocks a view builds stays bounded; the text itself stays.
TEST(MarkdownBlocksTest, HugeAnswersAreParsedInBoundedPieces) {
  constexpr std::size_t kSize = 2 * 1024 * 1024;
  // Whole units are added until the size is reached, so the text may run over kSize by less than
  // one unit but never ends inside one.
  const auto repeated = [&](const std::string& unit) {
    std::string text;
    while (text.size() < kSize) text += unit;
    return text;
  };
  std::string cells;
  for (int i = 0; i < 50000; ++i) cells += "|c";
  const std::pair<const char*, std::string> shapes[] = {
      {"flat", repeated("The matrix holds **enzymes** and `DNA`. ")},
      {"nested quotes", repeated(std::string(300, '>') + " deeper\n")},
      {"nested quote lines", repeated("> > > > > > > > > > > > > > > > > > > > > > > > > > > > x\n")},
      {"nested lists", repeated("- - - - - - - - - - - - - - - - - - - - - - - - - item\n")},
      {"backticks", repeated("` `` ``` ```` ````` x ")},
      {"backtick run", std::string(200 * 1024, '`')},
      {"paragraphs", repeated("a\n\n")},
      {"wide table row", "|" + cells + "|\n|" + std::string(50000 * 2, '-') + "|\n" + cells + "\n"},
  };
  for (const auto& [name, text] : shapes) {
    SCOPED_TRACE(name);
    StreamingMarkdown markdown;
    // The text arrives in a single append, so the cutting into pieces cannot depend on the caller
    // sending small chunks.
    markdown.append(text);
    EXPECT_LE(markdown.longest_piece(), StreamingMarkdown::kOpenPieceLimit);
    // An eighth on top leaves room for some text to be parsed twice: 2,097,152 bytes allow 262,144
    // more. Parsing the open text again from its start for each new piece would go far beyond
    // that.
    EXPECT_LE(markdown.parsed_bytes(), text.size() + text.size() / 8);
    EXPECT_LE(markdown.deepest_nesting(), 2 * kMaxNesting + 1);  // lists and their items kept, a paragraph
    const auto blocks = parse_markdown(text);
    // The count may pass kMaxBlocks only by about one block per kOpenPieceLimit bytes, so it grows
    // with the size of the text and not with the number of paragraphs in it.
    EXPECT_LE(blocks.size(), StreamingMarkdown::kMaxBlocks + text.size() / StreamingMarkdown::kOpenPieceLimit + 2);
    std::size_t shown = 0;
    for (const auto& block : blocks) {
      // Adds up the plain text wherever a block can hold it: its own text, its items, its header
      // and its cells. Leaving one out would let that kind of block slip past the limit below.
      std::size_t bytes = block.text.plain.size();
      for (const auto& item : block.items) bytes += item.plain.size();
      for (const auto& cell : block.header) bytes += cell.plain.size();
      for (const auto& row : block.rows) {
        EXPECT_LE(row.size(), kMaxTableColumns);
        for (const auto& cell : row) bytes += cell.plain.size();
      }
      EXPECT_LE(block.header.size(), kMaxTableColumns);
      // One block may hold up to twice the piece limit. A failure here ends the whole test, so the
      // remaining shapes are not tried.
      ASSERT_LE(bytes, 2 * StreamingMarkdown::kOpenPieceLimit);
      shown += bytes;
    }
    EXPECT_GT(shown, 0u);  // the text is shown, not dropped
  }
}

}  // namespace
}  // namespace travik::ui
