// A tutor answer in Markdown, as the flat list of blocks the chat bubbles
// draw: headings, paragraphs, lists, tables, quotes, code and dividers. A
// block never holds another block: a nested list adds items to its outer
// list, and everything inside a quote becomes the quote's text.
//
// Answers come from a model that study material may steer, so nothing in
// them is trusted: raw HTML stays text, pictures keep only their alt text,
// and a link keeps its target only when it is http or https. Each text is
// given twice: plain, and as escaped markup of a few inline tags of our own
// (<b>, <i>, <s>, <font face="monospace">, <a href>, <br>) for a QML Text
// in StyledText mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace travik::ui {

struct MarkdownText {
  std::string plain;
  std::string styled;
  bool operator==(const MarkdownText&) const = default;
};

struct MarkdownBlock {
  enum class Kind { heading, paragraph, list, table, blockQuote, codeBlock, divider };
  Kind kind = Kind::paragraph;
  int level = 0;                                // heading
  MarkdownText text;                            // heading, paragraph, blockQuote; codeBlock (plain only)
  bool ordered = false;                         // list
  std::vector<MarkdownText> items;              // list
  std::vector<MarkdownText> header;             // table
  std::vector<std::vector<MarkdownText>> rows;  // table; every row as wide as the widest row or header
  bool operator==(const MarkdownBlock&) const = default;
};

// Blocks nested deeper than this (quotes in quotes, lists in lists) are
// flattened into the deepest one kept.
inline constexpr int kMaxNesting = 8;
// A table row's cells past this one join the last cell shown; a table of
// more rows than kMaxTableRows goes on in further tables (without header).
inline constexpr std::size_t kMaxTableColumns = 32;
inline constexpr std::size_t kMaxTableRows = 50;

// How a single line break inside a paragraph is shown: joined into a space
// (Markdown's rule, for model answers) or kept (the learner's own message,
// where Shift+Return broke the line on purpose).
enum class LineBreaks { joined, kept };

// Empty for a text of whitespace only; one plain paragraph of the trimmed
// text when parsing yields nothing to show. Any length: the text is parsed
// in short pieces (StreamingMarkdown), in time linear in its length.
std::vector<MarkdownBlock> parse_markdown(std::string_view text, LineBreaks breaks = LineBreaks::joined);
// One pass of the parser over one piece; `deepest` (when given) is set to
// the deepest nesting of blocks it met. Empty when nothing shows.
std::vector<MarkdownBlock> parse_markdown_piece(std::string_view text, LineBreaks breaks, int* deepest = nullptr);
// `text`, trimmed, as one plain paragraph (or code block); empty when blank.
std::vector<MarkdownBlock> plain_blocks(std::string_view text, bool code);

// `end` moved back to the start of the character it falls in, staying above
// `floor`: the place to cut `text` there without splitting a UTF-8
// character; `end` itself when no character starts above `floor`.
std::size_t character_end(std::string_view text, std::size_t end, std::size_t floor = 0);

// Text escaped for StyledText: & < > " as entities, line breaks as <br>.
std::string escape_styled(std::string_view text);
// Whether a link target may open: http or https only.
bool is_openable_link(std::string_view target);

}  // namespace travik::ui
