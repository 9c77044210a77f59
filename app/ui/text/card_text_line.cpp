/*
 * Reduces stored card text to one plain line through a chain whose order matters, then cuts it to
 * length. Tags go before entities are decoded, so "&lt;b&gt;" ends up as visible text and isn't
 * removed as a tag. White space collapses last because each removed tag leaves a space behind.
 */
#include "card_text_line.h"

#include "card_text_markers.h"
#include "text_entities.h"

namespace travik::ui {
namespace {

std::string tags_as_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('>', open + 1);
    // A '<' that no '>' follows ends the scan, and the rest is copied with it: "a < b" stays
    // whole.
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    out += ' ';
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string collapsed_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending = false;
  for (char c : text) {
    if (is_space(c)) {
      // A space is owed only once there is output and is written only before a further character,
      // which trims both ends.
      pending = !out.empty();
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += c;
  }
  return out;
}

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a code point.
bool starts_code_point(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte where the line's `max_characters`-th code point ends, or npos
// when the line is no longer.
std::size_t cut_at(std::string_view line, std::size_t max_characters) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!starts_code_point(line[i])) continue;
    if (characters == max_characters) return i;
    ++characters;
  }
  return std::string_view::npos;
}

}  // namespace

std::string card_text_line(std::string_view card_text, std::size_t max_characters) {
  const std::string line =
      collapsed_spaces(decoded_text_entities(tags_as_spaces(with_cloze_answers(without_markdown_markers(card_text)))));
  std::size_t cut = cut_at(line, max_characters);
  if (cut == std::string::npos) return line;
  // A word's end in the last third of the line reads better than half a word.
  const std::size_t space = line.rfind(' ', cut);
  // Offsets here are bytes. With cut 40 the limit is 26: a space at 30 moves the cut there, one at
  // 20 leaves it at 40. A space right at the cut counts, so a word that just fits stays whole.
  if (space != std::string::npos && space > cut * 2 / 3) cut = space;
  return line.substr(0, cut) + "\u2026";
}

}  // namespace travik::ui
