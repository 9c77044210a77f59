/*
 * Reduces card HTML to single lines of text for a browser row. plain_text() is a chain of small
 * steps whose order matters, and row_title() and row_subtitle() choose by card type which side
 * goes through it. Cloze fronts then go on to highlighted_template_fields(), which cuts the line
 * into plain and highlighted runs. The functions share no state.
 */
#include "row_text.h"

#include <utility>

#include "card_editor/logic/occlusion_document.h"
#include "card_editor/logic/occlusion_words.h"
#include "app/ui/text/card_text_markers.h"
#include "app/ui/text/text_entities.h"

namespace travik::features::browser {

namespace {

std::string tags_to_spaces(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      const size_t close = html.find('>', i + 1);
      // A "<" with no ">" after it, and the pair "<>", stay as text. "a<br>b" becomes "a b", so
      // words on either side of a tag do not join.
      if (close != std::string_view::npos && close > i + 1) {
        out += ' ';
        i = close + 1;
        continue;
      }
    }
    out += html[i++];
  }
  return out;
}

// Length in bytes of the white-space character at `i`, or 0.
size_t white_space_at(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') return 1;
  if (c == 0xC2 && i + 1 < s.size() && byte(i + 1) == 0xA0) return 2;  // U+00A0
  // Has to come before the reads below, which look two bytes ahead; a character cut off at the end
  // of the text counts as ordinary bytes.
  if (i + 2 >= s.size()) return 0;
  // Decodes a three-byte UTF-8 character, which the lead byte test below then confirms it is. E2
  // 80 83 gives 0x2000 + 0 + 3 = U+2003, a separator of width 3.
  const unsigned cp = ((c & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
  if ((c & 0xF0) != 0xE0) return 0;
  const bool separator = cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
                         cp == 0x202F || cp == 0x205F || cp == 0x3000;
  return separator ? 3 : 0;
}

std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t width = white_space_at(text, i);
    if (width == 0) {
      out += text[i++];
      continue;
    }
    while (width > 0) {
      i += width;
      // white_space_at() reads the byte at `i` unchecked, so the end of the text is tested first.
      width = i < text.size() ? white_space_at(text, i) : 0;
    }
    out += ' ';
  }
  return out;
}

// A vertical tab is not collapsed with the other white space, but it is trimmed at the ends.
std::string trim_spaces(std::string text) {
  const auto first = text.find_first_not_of(" \v");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \v");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string plain_text(std::string_view html) {
  // Tags go before entities are decoded, so "&lt;b&gt;" stays readable as "<b>" rather than vanish
  // as a tag. White space is collapsed after decoding, so that a decoded &nbsp; is included.
  return trim_spaces(collapse_white_space(ui::decoded_text_entities(tags_to_spaces(html))));
}

std::vector<TitleRun> highlighted_template_fields(std::string_view text) {
  std::vector<TitleRun> runs;
  std::string plain;
  size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, 2) == "{{") {
      const size_t close = text.find('}', i + 2);
      // The first "}" must begin the closing pair and something must stand before it: "{{}}" and
      // "{{a}b}}" stay plain text.
      if (close != std::string_view::npos && close > i + 2 && text.substr(close, 2) == "}}") {
        // The plain text gathered so far goes out first to keep the runs in order; the exchange
        // leaves `plain` empty for the next stretch.
        if (!plain.empty()) runs.push_back({std::exchange(plain, {}), false});
        runs.push_back({"[" + ui::with_cloze_answers(text.substr(i, close + 2 - i)) + "]", true});
        i = close + 2;
        continue;
      }
    }
    plain += text[i++];
  }
  if (!plain.empty()) runs.push_back({std::move(plain), false});
  return runs;
}

std::vector<TitleRun> row_title(const std::string& card_type, std::string_view front, std::string_view back) {
  if (card_type == card_editor::kImageOcclusionCardType) return {TitleRun{card_editor::occlusion_title(front), false}};
  if (card_type == "cloze") return highlighted_template_fields(plain_text(ui::without_markdown_markers(front)));
  std::string title = plain_text(ui::with_cloze_answers(ui::without_markdown_markers(back)));
  // Tested after reduction to text: a back of "<br>" is not empty as stored but leaves no title,
  // so the front is used.
  if (title.empty()) title = plain_text(ui::without_markdown_markers(front));
  if (title.empty()) return {};
  return {TitleRun{std::move(title), false}};
}

std::optional<std::string> row_subtitle(const std::string& card_type, std::string_view front, std::string_view back) {
  if (card_type == card_editor::kImageOcclusionCardType) {
    // Under the label, the header it belongs to.
    auto words = card_editor::occlusion_words(front);
    if (!words || !words->label || words->header.empty()) return std::nullopt;
    return plain_text(words->header);
  }
  if (card_type == "cloze" || back.empty()) return std::nullopt;
  return plain_text(ui::without_markdown_markers(front));
}

}  // namespace travik::features::browser
