#include "streaming_markdown.h"

namespace travik::explanations {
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
  if (first == ' ' || first == '\t' || first == '\r' || first == '-' || first == '*' || first == '+' ||
      first == '>' || first == '|') {
    return false;
  }
  return first < '0' || first > '9';
}

// The end of `text` moved back so that it does not fall inside a character.
std::size_t character_end(std::string_view text, std::size_t end) {
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

void StreamingMarkdown::append(std::string_view more) {
  if (more.empty()) return;
  text_ += more;
  scan_lines();
  // A long last line: the piece is closed before it, or, when the line is
  // all the piece holds, where the line stands.
  if (text_.size() - open_begin_ > kOpenPieceLimit) {
    close_piece_at(scanned_ > open_begin_ ? scanned_ : character_end(text_, text_.size()), in_code_);
  }
  open_ = parse_piece(open_begin_, text_.size(), open_starts_in_code_);
}

void StreamingMarkdown::scan_lines() {
  for (std::size_t line_end; (line_end = text_.find('\n', scanned_)) != std::string::npos; scanned_ = line_end + 1) {
    if (scanned_ < open_begin_) continue;  // the rest of a line cut where it stood
    const std::string_view line(text_.data() + scanned_, line_end - scanned_);
    if (scanned_ > open_begin_) {
      if (!in_code_ && after_blank_ && starts_own_block(line)) {
        close_piece_at(scanned_, false);
      } else if (scanned_ - open_begin_ > kOpenPieceLimit) {
        close_piece_at(scanned_, in_code_);
      }
    }
    if (is_fence(line)) in_code_ = !in_code_;
    after_blank_ = !in_code_ && is_blank(line);
  }
}

void StreamingMarkdown::close_piece_at(std::size_t end, bool next_starts_in_code) {
  auto blocks = parse_piece(open_begin_, end, open_starts_in_code_);
  closed_.insert(closed_.end(), std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
  open_begin_ = end;
  open_starts_in_code_ = next_starts_in_code;
}

std::vector<tutor::MarkdownBlock> StreamingMarkdown::parse_piece(std::size_t begin, std::size_t end, bool in_code) {
  std::string piece = in_code ? "```\n" : "";
  piece.append(text_, begin, end - begin);
  parsed_bytes_ += piece.size();
  return tutor::parse_markdown(piece);
}

}  // namespace travik::explanations
