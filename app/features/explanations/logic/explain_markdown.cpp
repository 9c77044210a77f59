/*
 * Turns Markdown text into pieces ready to draw. The text is first split at fence lines into prose
 * and code; each prose line is then escaped where it would open a block, parsed alone and joined
 * to the others with <br>. Code passes through unstyled. The renderer runs both steps and
 * remembers the styled prose of its last call.
 */
#include "explain_markdown.h"

#include "tutor/logic/markdown_blocks.h"

namespace travik::explanations {
namespace {

constexpr std::string_view kHorizontalSpace = " \t\v\f";
constexpr std::string_view kSpaceAndBreaks = " \t\v\f\r\n";

std::string_view trim(std::string_view text, std::string_view set) {
  const auto first = text.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(set) - first + 1);
}

bool is_fence(std::string_view line) { return trim(line, kHorizontalSpace).starts_with("```"); }

std::string join(const std::vector<std::string_view>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

// Whether `line` (leading spaces removed) would open a block in Markdown:
// a heading, a quote, a list item, a thematic break or a table row. Such a
// line gets its first character escaped so it shows as typed.
bool opens_block(std::string_view line) {
  if (line.empty()) return false;
  const char first = line.front();
  if (first == '#' || first == '>' || first == '|' || first == '=') return true;
  if (first == '-' || first == '+' || first == '*' || first == '_') {
    // A marker followed by a space, or standing alone, opens a list item. The test below catches
    // breaks such as "---" or "* * *", while "**bold**" passes as inline text.
    if (line.size() == 1 || line[1] == ' ' || line[1] == '\t') return true;
    return line.find_first_not_of(std::string(1, first) + " \t") == std::string_view::npos;
  }
  return false;
}

// "12. item" and "3) item" are ordered list items: the digits stay, the
// marker after them is escaped.
std::size_t ordered_marker_at(std::string_view line) {
  // The marker's index equals the digit count: "12. item" gives 2 and becomes "12\. item", while
  // "3.5" gives npos because no space follows the dot.
  std::size_t digits = 0;
  while (digits < line.size() && digits < 10 && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0 || digits >= line.size()) return std::string_view::npos;
  if (line[digits] != '.' && line[digits] != ')') return std::string_view::npos;
  if (digits + 1 < line.size() && line[digits + 1] != ' ' && line[digits + 1] != '\t') return std::string_view::npos;
  return digits;
}

// The indent is cut off before parsing and put back as &nbsp;, four for a tab and one for any
// other character, since Markdown and StyledText would otherwise swallow it.
std::string styled_line(std::string_view line) {
  const auto indent = line.find_first_not_of(kHorizontalSpace);
  if (indent == std::string_view::npos) return {};
  std::string prefix;
  for (std::size_t i = 0; i < indent; ++i) prefix += line[i] == '\t' ? "&nbsp;&nbsp;&nbsp;&nbsp;" : "&nbsp;";
  std::string source(line.substr(indent));
  if (opens_block(source)) {
    source.insert(0, 1, '\\');
  } else if (const auto marker = ordered_marker_at(source); marker != std::string_view::npos) {
    source.insert(marker, 1, '\\');
  }
  const auto blocks = tutor::parse_markdown(source);
  if (blocks.empty()) return prefix;
  return prefix + blocks.front().text.styled;
}

}  // namespace

std::vector<MarkdownSegment> split_markdown_segments(std::string_view raw) {
  std::vector<MarkdownSegment> segments;
  std::vector<std::string_view> lines;
  bool in_code = false;
  // Uses in_code to pick the kind of the lines gathered so far, so it must run before the fence
  // toggles the flag. "a", a fence, then "b" gives prose "a" and code "b".
  const auto flush = [&] {
    if (in_code) {
      std::string code = join(lines);
      if (!trim(code, kSpaceAndBreaks).empty()) segments.push_back({MarkdownSegment::Kind::code, std::move(code)});
    } else {
      const std::string prose = join(lines);
      const auto trimmed = trim(prose, kSpaceAndBreaks);
      if (!trimmed.empty()) segments.push_back({MarkdownSegment::Kind::prose, std::string(trimmed)});
    }
    lines.clear();
  };
  std::size_t start = 0;
  while (true) {
    const auto end = raw.find('\n', start);
    const auto line = raw.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (is_fence(line)) {
      flush();
      in_code = !in_code;
    } else {
      lines.push_back(line);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The last lines have no fence after them, so they are stored here; without this, text still
  // streaming would lose its tail.
  flush();
  return segments;
}

std::string inline_markdown_styled(std::string_view prose) {
  if (prose.size() > tutor::kMaxMarkdownBytes) return tutor::escape_styled(prose);
  std::string styled;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const auto end = prose.find('\n', start);
    auto line = prose.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Drops the carriage return of a "\r\n" ending, as only "\n" was cut off.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!first) styled += "<br>";
    styled += styled_line(line);
    first = false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return styled;
}

// The returned reference points at a member that the next call overwrites.
const std::vector<MarkdownSegment>& MarkdownRenderer::render(std::string_view raw) {
  std::vector<std::pair<std::string, std::string>> prose;
  rendered_ = split_markdown_segments(raw);
  for (auto& segment : rendered_) {
    if (segment.kind != MarkdownSegment::Kind::prose) continue;
    const std::size_t index = prose.size();
    // Reuse goes by position among the prose segments and needs equal source text. If the second
    // of two segments grows, the first is reused and only the second is styled again.
    std::string styled = index < prose_.size() && prose_[index].first == segment.text
                             ? prose_[index].second
                             : inline_markdown_styled(segment.text);
    // Stores the source and a copy of the styled text before segment.text is overwritten; in the
    // other order the cache would hold styled text as its key.
    prose.emplace_back(std::move(segment.text), styled);
    segment.text = std::move(styled);
  }
  prose_ = std::move(prose);
  return rendered_;
}

}  // namespace travik::explanations
