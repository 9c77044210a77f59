// The blocks of a text that grows at its end: the same blocks a parse of the
// whole text gives, however the text arrives, for a cost that grows with the
// text's length only.
#include "app/ui/markdown/streaming_markdown.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

std::vector<MarkdownBlock> streamed(std::string_view text, std::size_t piece) {
  StreamingMarkdown markdown;
  for (std::size_t at = 0; at < text.size(); at += piece) markdown.append(text.substr(at, piece));
  std::vector<MarkdownBlock> blocks = markdown.closed();
  blocks.insert(blocks.end(), markdown.open().begin(), markdown.open().end());
  return blocks;
}

TEST(StreamingMarkdown, GivesTheBlocksOfTheWholeTextHoweverItArrives) {
  const std::pair<const char*, std::string> cases[] = {
      {"heading, paragraph, list, quote",
       "## Mitochondria\n\nThe **powerhouse**.\n\n- ATP\n- DNA\n\n> a quote\n\nEnd."},
      {"a loose list stays one list", "1. one\n\n2. two\n\n3. three\n\nAfter."},
      {"a list item's indented paragraph", "- item\n\n  more of the item\n\nNext."},
      {"a table", "Intro\n\n| Part | Role |\n|---|---|\n| Matrix | fluid |\n\nAfter the table."},
      {"blank lines inside code", "Code:\n\n```python\nx = 1\n\n\ny = 2\n```\n\nDone."},
      {"an unterminated fence", "Text\n\n```\nlet y"},
      {"a quote over a blank line", "> one\n\n> two\n\nplain"},
  };
  for (const auto& [name, text] : cases) {
    const auto whole = parse_markdown(text);
    for (std::size_t piece : {1u, 3u, 7u, 64u}) {
      EXPECT_EQ(streamed(text, piece), whole) << name << ", pieces of " << piece;
    }
  }
}

// A code block longer than a piece is closed in several pieces; all of its
// lines stay code, in order.
TEST(StreamingMarkdown, ALongCodeBlockStaysCode) {
  std::string code;
  for (int i = 0; i < 2000; ++i) code += "line " + std::to_string(i) + "\n";
  const auto blocks = streamed("Look:\n\n```\n" + code + "```\n", 50);
  std::string joined;
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    ASSERT_EQ(blocks[i].kind, MarkdownBlock::Kind::codeBlock) << i;
    joined += blocks[i].text.plain;
    if (!joined.ends_with('\n')) joined += '\n';
  }
  EXPECT_GT(blocks.size(), 2u);
  EXPECT_EQ(joined, code);
}

// Twice the text costs the parser about twice the work, whatever its shape:
// paragraphs, one endless line, or one endless code block.
TEST(StreamingMarkdown, TheParsersWorkGrowsLinearlyWithTheText) {
  const auto work = [](const std::string& unit, int repeats, std::size_t piece) {
    std::string text;
    for (int i = 0; i < repeats; ++i) text += unit;
    StreamingMarkdown markdown;
    for (std::size_t at = 0; at < text.size(); at += piece) markdown.append(std::string_view(text).substr(at, piece));
    return static_cast<double>(markdown.parsed_bytes());
  };
  const std::pair<const char*, std::string> shapes[] = {
      {"paragraphs", "A sentence with **bold** and `code` in it.\n\n"},
      {"one line", "words without any line end "},
      {"code", "    value = compute(value) + 1\n"},
  };
  for (const auto& [name, unit] : shapes) {
    const double once = work(unit, 4000, 9);
    const double twice = work(unit, 8000, 9);
    EXPECT_LT(twice / once, 2.3) << name;
  }
}

}  // namespace
}  // namespace travik::ui
