/*
 * Finds Anki's numbered cloze openings with one shared pattern, for three uses. get_cloze_numbers
 * looks at the openings alone, cloze_card_ords pairs them with their closings on a stack, and
 * strip_cloze_numbers finds the closing by counting braces and copies the body without its number.
 */
#include "core/packages/cloze.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "core/packages/regex_passes.h"

namespace travik::packages {
namespace {

const RE2& cloze_opening_pattern() {
  static const FixedPattern pattern(R"re(\{\{c(\d+)::)re");
  return pattern;
}

std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Position of the closing "}}" of a cloze body starting at `start`, or npos.
std::size_t closing_pair(std::string_view text, std::size_t start) {
  // Counts braces opened inside the body so that their closings are not taken for its end: in
  // "a{b}}}" the first "}" brings the depth back to 0 and the next two are the closing pair.
  std::int64_t depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      if (depth == 0 && i + 1 < text.size() && text[i + 1] == '}') return i;
      depth = std::max<std::int64_t>(depth - 1, std::numeric_limits<std::int32_t>::min());
    }
  }
  return std::string_view::npos;
}

std::optional<std::int32_t> cloze_number(re2::StringPiece digits) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::int32_t> get_cloze_numbers(std::string_view text) {
  std::vector<std::int32_t> numbers;
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece digits;
  // Consumes just the opening, so nested clozes are found and no closing is needed: "{{c2::a
  // {{c1::b}}" gives 1 and 2 here, while cloze_card_ords gives 0 alone.
  while (RE2::FindAndConsume(&input, cloze_opening_pattern(), &digits)) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size()) numbers.push_back(value);
  }
  // std::unique drops only neighbouring repeats, so the sort must come first.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::vector<std::int32_t> cloze_card_ords(std::string_view text) {
  // Each "}}" closes the innermost open cloze, as Anki pairs them; an
  // unreadable number still takes part in the pairing.
  std::vector<std::optional<std::int32_t>> open;
  std::vector<std::int32_t> ords;
  re2::StringPiece whole(text.data(), text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    re2::StringPiece groups[2];
    // The brace test spares the regex at other characters; the anchor accepts an opening at
    // exactly this position.
    if (text[pos] == '{' && cloze_opening_pattern().Match(whole, pos, text.size(), RE2::ANCHOR_START, groups, 2)) {
      open.push_back(cloze_number(groups[1]));
      pos += groups[0].size();
    } else if (text.substr(pos, 2) == "}}" && !open.empty()) {
      // In "{{c1::a {{c3::b}}}}" the first "}}" closes number 3 and adds 2, the second closes
      // number 1 and adds 0, so the sorted result is 0, 2.
      if (open.back()) ords.push_back(std::max(*open.back() - 1, 0));
      open.pop_back();
      pos += 2;
    } else {
      ++pos;
    }
  }
  std::sort(ords.begin(), ords.end());
  ords.erase(std::unique(ords.begin(), ords.end()), ords.end());
  return ords;
}

std::string strip_cloze_numbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  re2::StringPiece whole(text.data(), text.size());
  while (pos < text.size()) {
    if (text[pos] == '{' && pos + 1 < text.size() && text[pos + 1] == '{') {
      re2::StringPiece match;
      if (!cloze_opening_pattern().Match(whole, pos, text.size(), RE2::UNANCHORED, &match, 1)) {
        out += "{{";
        pos += 2;
        continue;
      }
      auto match_start = static_cast<std::size_t>(match.data() - text.data());
      // The nearest opening starts further on, so a single brace is copied: in "{{{c1::a}}" it
      // starts at the second brace, and skipping two would miss it.
      if (match_start != pos) {
        out += '{';
        pos += 1;
        continue;
      }
      std::size_t body = match_start + match.size();
      std::size_t close = closing_pair(text, body);
      if (close == std::string_view::npos) {
        out.append(text.substr(pos));
        break;
      }
      out += "{{";
      out.append(text.substr(body, close - body));
      out += "}}";
      pos = close + 2;
      continue;
    }
    // Keeps the copy inside the text when it stops within a multi-byte character: a last byte of
    // 0xE2 asks for 3 bytes and gets 1.
    std::size_t length = std::min(utf8_sequence_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
    out.append(text.substr(pos, length));
    pos += length;
  }
  return out;
}

}  // namespace travik::packages
