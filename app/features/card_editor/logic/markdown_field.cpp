/*
 * Tells Markdown card fields from HTML ones and turns the former into HTML for the rich-text
 * editor. A scan for tags decides: one tag outside the inline list makes the text HTML, and it is
 * then handed back untouched. Otherwise the text is split into lines, which gather into a
 * paragraph until a blank line, a rule line or the end of the text closes it. Output that is not
 * empty begins with a paragraph or rule tag, so converting it a second time changes nothing.
 */
#include "card_editor/logic/markdown_field.h"
#include "core/store/types/ascii_case.h"
#include "core/store/types/html_escape.h"

#include <array>
#include <cctype>
#include <vector>

namespace travik::card_editor {
namespace {

// The inline tags an import keeps, and the player it writes for a sound.
constexpr std::array<std::string_view, 11> kInlineTags = {"span", "b",   "i",    "u", "strong", "em",
                                                          "sub",  "sup", "mark", "a", "audio"};

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)); }

bool is_inline_tag(std::string_view name) {
  for (std::string_view tag : kInlineTags) {
    if (tag.size() != name.size()) continue;
    bool same = true;
    // Only the input is folded, so the entries of the table must stay lower case: "SPAN" matches
    // "span".
    for (std::size_t i = 0; i < tag.size() && same; ++i) same = ascii_lower(name[i]) == tag[i];
    if (same) return true;
  }
  return false;
}

// The name of the tag starting at `at` ("<name" or "</name", a whole word,
// closed by a later ">"), or "" when no tag starts there.
std::string_view tag_name_at(std::string_view text, std::size_t at) {
  std::size_t start = at + 1;
  if (start < text.size() && text[start] == '/') ++start;
  if (start >= text.size() || !std::isalpha(static_cast<unsigned char>(text[start]))) return {};
  std::size_t end = start;
  while (end < text.size() && is_name_char(text[end])) ++end;
  // The name stops at the first character that is no letter or digit; an underscore there means a
  // longer word, so "<b_x>" is no tag.
  if (end < text.size() && is_word_char(text[end])) return {};
  // Any later ">" counts, however far away, so "<b and c > d" reads as the tag "b", while "a < b"
  // has no letter after "<" and is plain text.
  if (text.find('>', end) == std::string_view::npos) return {};
  return text.substr(start, end - start);
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// "---", "***" or "___" (three or more, spaces allowed between).
bool is_rule_line(std::string_view line) {
  char mark = 0;
  int count = 0;
  for (char c : line) {
    if (c == ' ') continue;
    if (c != '-' && c != '*' && c != '_') return false;
    // All marks must be the same: "- - -" counts three and is a rule, "--*" is not.
    if (mark != 0 && c != mark) return false;
    mark = c;
    ++count;
  }
  return count >= 3;
}

// "![alt](target)" into a picture; anything else is copied.
std::string pictures_to_html(std::string_view line) {
  std::string out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t open = line.find("![", pos);
    if (open == std::string_view::npos) break;
    const std::size_t alt_end = line.find(']', open + 2);
    const bool has_target = alt_end != std::string_view::npos && alt_end + 1 < line.size() && line[alt_end + 1] == '(';
    const std::size_t target_end = has_target ? line.find(')', alt_end + 2) : std::string_view::npos;
    // No complete picture starts here. Only the "![" is copied and the search resumes right after
    // it, so in "![a] ![b](c)" the second picture is still found.
    if (target_end == std::string_view::npos) {
      out.append(line.substr(pos, open + 2 - pos));
      pos = open + 2;
      continue;
    }
    const std::string_view alt = line.substr(open + 2, alt_end - open - 2);
    const std::string_view target = trim(line.substr(alt_end + 2, target_end - alt_end - 2));
    out.append(line.substr(pos, open - pos));
    // Both values land inside double quotes, so a quote in the file name or the alt text would end
    // the attribute early if it were not escaped.
    out += "<img src=\"" + escape_html(target) + "\" alt=\"" + escape_html(alt) + "\">";
    pos = target_end + 1;
  }
  out.append(line.substr(pos));
  return out;
}

// "**text**" into strong text; an unpaired "**" stays as written.
std::string bold_to_html(std::string_view line) {
  std::string out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t open = line.find("**", pos);
    const std::size_t close = open == std::string_view::npos ? open : line.find("**", open + 2);
    if (close == std::string_view::npos) break;
    const std::string_view inner = line.substr(open + 2, close - open - 2);
    // Empty or space-padded text is not bold. Only the opening pair is passed over, so the closing
    // one may open the next: "** a **b**" gives "** a <strong>b</strong>".
    if (inner.empty() || inner != trim(inner)) {
      out.append(line.substr(pos, open + 2 - pos));
      pos = open + 2;
      continue;
    }
    out.append(line.substr(pos, open - pos));
    out += "<strong>" + std::string(inner) + "</strong>";
    pos = close + 2;
  }
  out.append(line.substr(pos));
  return out;
}

std::string paragraph_html(const std::vector<std::string_view>& lines) {
  std::string out = "<p>";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "<br>";
    out += bold_to_html(pictures_to_html(lines[i]));
  }
  return out + "</p>";
}

}  // namespace

// Closing tags count like opening ones, and an empty text is Markdown.
bool is_markdown_field(std::string_view text) {
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    const std::string_view name = tag_name_at(text, at);
    if (!name.empty() && !is_inline_tag(name)) return false;
  }
  return true;
}

// The collected lines are views into `text`, not copies. "a\nb\n\n---" gives "<p>a<br>b</p><hr>".
std::string markdown_field_to_html(std::string_view text) {
  std::string out;
  std::vector<std::string_view> paragraph;
  auto flush = [&] {
    if (!paragraph.empty()) out += paragraph_html(paragraph);
    paragraph.clear();
  };
  std::size_t start = 0;
  // Equality is allowed so that an empty last line gets its pass too; `start` then becomes size +
  // 1 and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = trim(line);
    if (content.empty()) {
      flush();
    } else if (is_rule_line(content)) {
      // The open paragraph must be written before the rule, or the two would change places.
      flush();
      out += "<hr>";
    } else {
      paragraph.push_back(content);
    }
    start = end + 1;
  }
  // The last paragraph often has no blank line after it to close it.
  flush();
  return out;
}

std::string field_for_rich_editor(std::string_view text) {
  if (!is_markdown_field(text)) return std::string(text);
  return markdown_field_to_html(text);
}

}  // namespace travik::card_editor
