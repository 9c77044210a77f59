#include "app/ui/markdown/streaming_markdown.h"

#include <algorithm>

namespace travik::ui {
namespace {

std::string_view trimmed_start(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool is_fence(std::string_view line) {
  const std::string_view start = trimmed_start(line);
  return start.starts_with("```") || start.starts_with("~~~");
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Whether a line after a blank line begins a block of its own whatever came
// before: not indented (a list item's continuation), not a list, quote or
// table line (which may belong to the block above).
bool starts_own_block(std::string_view line) {
  if (line.empty()) return false;
  const char first = line.front();
  if (first == ' ' || first == '\t' || first == '\r' || first == '-' || first == '*' || first == '+' || first == '>' ||
      first == '|') {
    return false;
  }
  return first < '0' || first > '9';
}

}  // namespace

void StreamingMarkdown::append(std::string_view more) {
  if (more.empty()) return;
  text_ += more;
  scan_lines();
  // A long last line: the piece is closed before it, then the line is cut
  // where the limit falls.
  close_long_piece(text_.size(), scanned_, in_code_);
  open_ = parse_piece(open_begin_, text_.size(), open_starts_in_code_);
}

void StreamingMarkdown::scan_lines() {
  for (std::size_t line_end; (line_end = text_.find('\n', scanned_)) != std::string::npos; scanned_ = line_end + 1) {
    const std::string_view line(text_.data() + scanned_, line_end - scanned_);
    if (scanned_ > open_begin_) {
      // Past kMaxBlocks the rest goes in pieces as long as they may be.
      if (!in_code_ && after_blank_ && starts_own_block(line) && closed_.size() < kMaxBlocks) {
        close_piece_at(scanned_, false);
      } else if (scanned_ - open_begin_ > kOpenPieceLimit) {
        close_piece_at(scanned_, in_code_);
      }
    }
    close_long_piece(line_end + 1, scanned_, in_code_);
    if (is_fence(line)) in_code_ = !in_code_;
    after_blank_ = !in_code_ && is_blank(line);
  }
}

void StreamingMarkdown::close_long_piece(std::size_t end, std::size_t line_start, bool in_code) {
  while (end - open_begin_ > kOpenPieceLimit) {
    if (line_start > open_begin_) {
      close_piece_at(line_start, in_code);
      continue;
    }
    close_piece_at(character_end(text_, open_begin_ + kOpenPieceLimit, open_begin_), in_code);
  }
}

void StreamingMarkdown::close_piece_at(std::size_t end, bool next_starts_in_code) {
  auto blocks = parse_piece(open_begin_, end, open_starts_in_code_);
  closed_.insert(closed_.end(), std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
  open_begin_ = end;
  open_starts_in_code_ = next_starts_in_code;
}

std::vector<MarkdownBlock> StreamingMarkdown::parse_piece(std::size_t begin, std::size_t end, bool in_code) {
  const std::string_view piece(text_.data() + begin, end - begin);
  longest_piece_ = std::max(longest_piece_, piece.size());
  if (closed_.size() >= kMaxBlocks) return plain_blocks(piece, in_code);
  std::string parsed = in_code ? "```\n" : "";
  parsed.append(piece);
  parsed_bytes_ += parsed.size();
  int deepest = 0;
  auto blocks = parse_markdown_piece(parsed, breaks_, &deepest);
  deepest_nesting_ = std::max(deepest_nesting_, deepest);
  return blocks;
}

}  // namespace travik::ui
