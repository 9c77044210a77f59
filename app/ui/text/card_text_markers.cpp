/*
 * Rewrites the Markdown and cloze markers of card text as what a reader sees, and finds the first
 * picture's address. Marker removal goes line by line: a rule line is emptied, otherwise pictures
 * and links are resolved before emphasis. Cloze handling scans the whole text instead, so a
 * deletion may span lines. The scanners work on views into the caller's text and copy unclosed
 * markers through as ordinary characters.
 */
#include "card_text_markers.h"
#include "core/store/types/ascii_case.h"

#include <optional>

namespace travik::ui {
namespace {

constexpr std::string_view kPictureLabel = "image";

// Blanks and a carriage return are skipped, so "- - -\r" counts 3 and is a rule. "--" counts only
// 2, and "-*-" fails because the marks differ.
bool is_rule_line(std::string_view line) {
  char mark = 0;
  int count = 0;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (c != '-' && c != '*' && c != '_') return false;
    if (mark != 0 && c != mark) return false;
    mark = c;
    ++count;
  }
  return count >= 3;
}

// The next place of one mark in a line, found once for every place asked
// from before it: the scans over a line stay linear.
class NextMark {
 public:
  NextMark(std::string_view line, char mark) : line_(line), mark_(mark) {}
  // Successive calls must not ask from an earlier place: a remembered hit at or after `from` is
  // returned without looking for a nearer one. A miss is remembered for good, so a line with many
  // '[' and no ']' is searched once.
  std::size_t at_or_after(std::size_t from) {
    if (!searched_ || (found_ != std::string_view::npos && found_ < from)) {
      found_ = line_.find(mark_, from);
      searched_ = true;
    }
    return found_;
  }

 private:
  std::string_view line_;
  char mark_;
  std::size_t found_ = 0;
  bool searched_ = false;
};

// Pictures and links of one line (no line feed in it).
std::string without_pictures_and_links(std::string_view line, PictureText pictures) {
  std::string out;
  out.reserve(line.size());
  NextMark close_bracket(line, ']');
  NextMark close_paren(line, ')');
  std::size_t i = 0;
  while (i < line.size()) {
    const bool picture = line[i] == '!' && i + 1 < line.size() && line[i + 1] == '[';
    const std::size_t open = picture ? i + 1 : i;
    if (line[open] == '[') {
      const std::size_t close = close_bracket.at_or_after(open + 1);
      // The '(' must follow the ']' directly; "[a] (b)" is copied as it stands.
      if (close != std::string_view::npos && close + 1 < line.size() && line[close + 1] == '(') {
        const std::size_t end = close_paren.at_or_after(close + 2);
        if (end != std::string_view::npos) {
          const std::string_view label = line.substr(open + 1, close - open - 1);
          if (picture && pictures == PictureText::Dropped) {
            // nothing: the picture itself is shown
          } else if (picture) {
            out += '[';
            out += label.empty() ? kPictureLabel : label;
            out += ']';
          } else {
            out += label;
          }
          // Continues after the ')', so the label is not searched for further links, though
          // emphasis inside it is still handled by the next pass.
          i = end + 1;
          continue;
        }
      }
    }
    out += line[i++];
  }
  return out;
}

// "**x**" and "__x__" of one line: a marker goes when the line closes it.
std::string without_emphasis(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    // At the last character substr gives a single character, which matches neither marker.
    const std::string_view two = line.substr(i, 2);
    if (two == "**" || two == "__") {
      const std::size_t close = line.find(two, i + 2);
      // At least one character must stand between the markers, so "****" stays. The inside is
      // copied without another scan: "**__x__**" becomes "__x__".
      if (close != std::string_view::npos && close > i + 2) {
        out.append(line.substr(i + 2, close - i - 2));
        i = close + 2;
        continue;
      }
    }
    out += line[i++];
  }
  return out;
}

// The answer of a deletion's inside: its numbering and hint go.
std::string_view cloze_answer(std::string_view inside) {
  // The shortest numbering, "c1::", has four characters. "c1::Paris::city" loses its first four
  // and then everything from the next "::", leaving "Paris". "cat::animal" has no digit after the
  // 'c', so only its hint goes.
  if (inside.size() > 3 && inside[0] == 'c') {
    std::size_t digits = 1;
    while (digits < inside.size() && inside[digits] >= '0' && inside[digits] <= '9') ++digits;
    if (digits > 1 && inside.substr(digits, 2) == "::") inside.remove_prefix(digits + 2);
  }
  const std::size_t hint = inside.find("::");
  return hint == std::string_view::npos ? inside : inside.substr(0, hint);
}

// The target of a Markdown picture starting at `at` ("!["), if it is one.
std::optional<std::string_view> markdown_picture_at(std::string_view text, std::size_t at) {
  // Stopping at a line feed as well keeps the alternative text on one line; the address is held to
  // one line in the same way below.
  const std::size_t close = text.find_first_of("]\n", at + 2);
  if (close == std::string_view::npos || text[close] != ']' || text.substr(close + 1, 1) != "(") return std::nullopt;
  const std::size_t end = text.find_first_of(")\n", close + 2);
  if (end == std::string_view::npos || text[end] != ')') return std::nullopt;
  return text.substr(close + 2, end - close - 2);
}

// The src of the <img> tag starting at `at`, if it has one.
std::optional<std::string_view> image_source_at(std::string_view text, std::string_view lower, std::size_t at) {
  // `lower` serves only to find names in any letter case; values are cut from `text` so that the
  // address keeps its case. This needs both to have the same length, as offsets are shared.
  const std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::size_t src = lower.find("src", at + 4);
  while (src != std::string::npos && src < end) {
    std::size_t value = src + 3;
    while (value < end && text[value] == ' ') ++value;
    // A blank must come before the name, so "data-src" is not taken for "src". The search starts
    // after "<img", so src - 1 stays inside the tag.
    const bool attribute = (text[src - 1] == ' ' || text[src - 1] == '\t' || text[src - 1] == '\n');
    // The '=' must come next, apart from spaces, which rules out "srcset".
    if (attribute && value < end && text[value] == '=') {
      ++value;
      while (value < end && text[value] == ' ') ++value;
      if (value < end && (text[value] == '"' || text[value] == '\'')) {
        const std::size_t close = text.find(text[value], value + 1);
        // The closing quote has to come before the tag's '>', otherwise the tag yields no source.
        if (close == std::string_view::npos || close > end) return std::nullopt;
        return text.substr(value + 1, close - value - 1);
      }
      // An unquoted value runs to the next blank or the end of the tag: "<img src=a.png/>" gives
      // "a.png" once the slash is taken off.
      std::size_t stop = value;
      while (stop < end && text[stop] != ' ' && text[stop] != '\t' && text[stop] != '\n') ++stop;
      if (stop == end && stop > value && text[stop - 1] == '/') --stop;  // a self-closing tag's slash
      return text.substr(value, stop - value);
    }
    src = lower.find("src", src + 3);
  }
  return std::nullopt;
}

}  // namespace

std::string first_picture_source(std::string_view text) {
  const std::string lower = ascii_lower(text);
  std::size_t markdown = text.find("![");
  std::size_t tag = lower.find("<img");
  while (markdown != std::string_view::npos || tag != std::string::npos) {
    // Looks at whichever candidate comes first in the text. One that proves to be no picture moves
    // only its own cursor on, so the two kinds are still compared in text order.
    if (markdown != std::string_view::npos && (tag == std::string::npos || markdown < tag)) {
      if (auto target = markdown_picture_at(text, markdown)) return std::string(*target);
      markdown = text.find("![", markdown + 2);
    } else {
      if (auto source = image_source_at(text, lower, tag)) return std::string(*source);
      tag = lower.find("<img", tag + 4);
    }
  }
  return {};
}

std::string without_markdown_markers(std::string_view text, PictureText pictures) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Links go first, so underscores in an address are gone before emphasis is looked for:
    // "[a](x__y__z)" becomes "a". A rule line adds nothing, but its line feed is still written, so
    // the number of lines is kept.
    if (!is_rule_line(line)) out += without_emphasis(without_pictures_and_links(line, pictures));
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

std::string replace_cloze_spans(std::string_view text, std::size_t min_inner,
                                const std::function<std::string(std::string_view inner)>& replace) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find("{{", at);
    if (open == std::string_view::npos) break;
    // The search starts `min_inner` bytes into the span, so a "}}" nearer than that is passed
    // over. A start beyond the end of the text finds nothing, which ends the loop.
    const std::size_t close = text.find("}}", open + 2 + min_inner);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    // What `replace` returns is not scanned again, so braces in it can't open a new span.
    out.append(replace(text.substr(open + 2, close - open - 2)));
    at = close + 2;
  }
  out.append(text.substr(at));
  return out;
}

std::string with_cloze_answers(std::string_view text) {
  // A minimum of 0 lets "{{}}" match as well; it becomes empty.
  return replace_cloze_spans(text, 0, [](std::string_view inner) { return std::string(cloze_answer(inner)); });
}

}  // namespace travik::ui
