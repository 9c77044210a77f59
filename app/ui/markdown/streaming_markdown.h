// The Markdown blocks of a text that grows at its end (a streamed
// explanation), kept up to date in time linear in the text's length; a
// whole text is parsed the same way (parse_markdown), so no answer costs
// more than its length.
//
// The text is cut into pieces at lines that surely start a new block (after
// a blank line, outside a code block, not a list, quote or table line), and
// each piece is parsed once, when the next one begins: appending re-parses
// only the open last piece. A piece that grows past kOpenPieceLimit without
// such a line is closed at a line end anyway, and a line longer than that
// is cut where the limit falls, so no piece is longer than the limit and no
// text makes every append expensive; a code block cut so goes on in the
// next piece. Past kMaxBlocks blocks the rest is shown as plain text, a
// block a piece, so no answer makes a view build more than about
// kMaxBlocks + length / kOpenPieceLimit blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/markdown/markdown_blocks.h"

namespace travik::ui {

class StreamingMarkdown {
 public:
  static constexpr std::size_t kOpenPieceLimit = 4096;
  static constexpr std::size_t kMaxBlocks = 500;

  explicit StreamingMarkdown(LineBreaks breaks = LineBreaks::joined) : breaks_(breaks) {}

  // Adds `more` at the end of the text.
  void append(std::string_view more);
  // Starts again with an empty text.
  void reset() { *this = StreamingMarkdown(breaks_); }

  // The blocks of the closed pieces, which later appends never change...
  const std::vector<MarkdownBlock>& closed() const { return closed_; }
  // ...and those of the open last piece, which they may.
  const std::vector<MarkdownBlock>& open() const { return open_; }
  // Bytes handed to the parser so far, the longest piece and the deepest
  // nesting the parser met, for tests and the benchmark.
  std::size_t parsed_bytes() const { return parsed_bytes_; }
  std::size_t longest_piece() const { return longest_piece_; }
  int deepest_nesting() const { return deepest_nesting_; }

 private:
  void scan_lines();
  void close_piece_at(std::size_t end, bool next_starts_in_code);
  // Closes pieces at the limit while the open piece is longer; `line_start`
  // is where the line being read begins (a piece is closed there first).
  void close_long_piece(std::size_t end, std::size_t line_start, bool in_code);
  std::vector<MarkdownBlock> parse_piece(std::size_t begin, std::size_t end, bool in_code);

  LineBreaks breaks_;
  std::string text_;
  std::vector<MarkdownBlock> closed_;
  std::vector<MarkdownBlock> open_;
  std::size_t open_begin_ = 0;        // where the open piece starts
  bool open_starts_in_code_ = false;  // it starts inside a fenced code block
  std::size_t scanned_ = 0;           // start of the first line not yet read
  bool in_code_ = false;              // inside a fenced code block at scanned_
  bool after_blank_ = false;          // the line before scanned_ was blank (outside code)
  std::size_t parsed_bytes_ = 0;
  std::size_t longest_piece_ = 0;
  int deepest_nesting_ = 0;
};

}  // namespace travik::ui
