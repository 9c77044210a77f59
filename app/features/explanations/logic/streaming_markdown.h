// The Markdown blocks of a text that grows at its end (a streamed
// explanation), kept up to date in time linear in the text's length.
//
// The text is cut into pieces at lines that surely start a new block (after
// a blank line, outside a code block, not a list, quote or table line), and
// each piece is parsed once, when the next one begins: appending re-parses
// only the open last piece. A piece that grows past kOpenPieceLimit without
// such a line is closed at a line end anyway (or, for one endless line, where
// it stands), so no text makes every append expensive; a code block cut so
// goes on in the next piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/logic/markdown_blocks.h"

namespace travik::explanations {

class StreamingMarkdown {
 public:
  static constexpr std::size_t kOpenPieceLimit = 4096;

  // Adds `more` at the end of the text.
  void append(std::string_view more);
  // Starts again with an empty text.
  void reset() { *this = StreamingMarkdown(); }

  // The blocks of the closed pieces, which later appends never change...
  const std::vector<tutor::MarkdownBlock>& closed() const { return closed_; }
  // ...and those of the open last piece, which they may.
  const std::vector<tutor::MarkdownBlock>& open() const { return open_; }
  // Bytes handed to the parser so far, for tests and the benchmark.
  std::size_t parsed_bytes() const { return parsed_bytes_; }

 private:
  void scan_lines();
  void close_piece_at(std::size_t end, bool next_starts_in_code);
  std::vector<tutor::MarkdownBlock> parse_piece(std::size_t begin, std::size_t end, bool in_code);

  std::string text_;
  std::vector<tutor::MarkdownBlock> closed_;
  std::vector<tutor::MarkdownBlock> open_;
  std::size_t open_begin_ = 0;         // where the open piece starts
  bool open_starts_in_code_ = false;   // it starts inside a fenced code block
  std::size_t scanned_ = 0;            // start of the first line not yet read
  bool in_code_ = false;               // inside a fenced code block at scanned_
  bool after_blank_ = false;           // the line before scanned_ was blank (outside code)
  std::size_t parsed_bytes_ = 0;
};

}  // namespace travik::explanations
