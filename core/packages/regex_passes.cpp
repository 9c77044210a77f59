/*
 * Adapts RE2 to patterns and text with Unicode white space and digits. Both ways of compiling
 * first send the pattern through unicode_classes; they differ in that a bad fixed pattern aborts
 * while a bad dynamic one gives null. Replacement and trimming work on byte offsets but step by
 * whole UTF-8 sequences, treating malformed bytes as single units, so they get through text that
 * is not valid UTF-8.
 */
#include "core/packages/regex_passes.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <algorithm>

namespace travik::packages {
namespace {

// Unicode White_Space: U+0009..U+000D, U+0085 and the separators (Zs, Zl, Zp).
constexpr std::string_view kSpaceClassBody = R"(\t-\r\x{85}\p{Z})";

// RE2's own logging is off because both callers check ok() and handle the failure themselves.
RE2::Options regex_options() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_log_errors(false);
  return options;
}

// Length of the UTF-8 sequence starting with `lead` (1 for a stray byte).
std::size_t utf8_length(unsigned char lead) {
  // C0, C1 and F5 to FF can never start a valid sequence, so they fall through to length 1 like
  // continuation bytes.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point at `pos`; `length` receives its byte length.
char32_t decode_at(std::string_view text, std::size_t pos, std::size_t& length) {
  auto lead = static_cast<unsigned char>(text[pos]);
  length = utf8_length(lead);
  // A sequence cut off by the end of the text counts as a stray byte, which keeps the loop below
  // inside the text.
  if (length == 1 || pos + length > text.size()) {
    length = 1;
    return lead < 0x80 ? lead : 0xFFFD;  // a stray byte is no white space
  }
  // The mask keeps the payload bits of the lead byte. For E2 80 89 the length is 3, the mask 0x0F,
  // and the result U+2009, a thin space.
  char32_t c = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  return c;
}

// Start of the code point that ends at `end` (exclusive).
std::size_t previous_start(std::string_view text, std::size_t end) {
  // Needs `end` above zero. It steps back over continuation bytes, looking at four bytes at most,
  // the longest UTF-8 sequence.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

std::string unicode_classes(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 32);
  bool in_class = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // Tested before "[" can open a class; otherwise \s would be expanded inside it and \S left
    // ASCII-only. The loop's own increment skips the sixth character.
    if (!in_class && pattern.substr(i, 6) == R"([\s\S])") {
      out += "(?s:.)";
      i += 5;
      continue;
    }
    // An escape is consumed as a pair, so an escaped "]" does not end a class and the "d" after an
    // escaped backslash is not taken for \d.
    if (c == '\\' && i + 1 < pattern.size()) {
      char next = pattern[++i];
      if (next == 'd') {
        out += R"(\p{Nd})";
      } else if (next == 's') {
        // Inside a class the ranges are spliced in without brackets of their own: [\s,] becomes
        // [\t-\r\x{85}\p{Z},].
        if (in_class)
          out += kSpaceClassBody;
        else
          out += "[" + std::string(kSpaceClassBody) + "]";
      } else {
        out += c;
        out += next;
      }
      continue;
    }
    if (c == '[' && !in_class) {
      in_class = true;
      out += c;
      // A "]" right after "[" or "[^" is a literal member, not the end.
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
      continue;
    }
    if (c == ']' && in_class) in_class = false;
    out += c;
  }
  return out;
}

FixedPattern::FixedPattern(std::string_view pattern) : regex_(unicode_classes(pattern), regex_options()) {
  if (!regex_.ok()) {
    std::fprintf(stderr, "fixed pattern does not compile: %s: %s\n", regex_.pattern().c_str(), regex_.error().c_str());
    std::abort();
  }
}

std::unique_ptr<RE2> compile_dynamic(std::string_view pattern) {
  auto regex = std::make_unique<RE2>(unicode_classes(pattern), regex_options());
  if (!regex->ok()) return nullptr;
  return regex;
}

// `copied` marks how far the input has reached the output and `pos` where the next search starts.
// The groups given to `rule` point into `text` and are overwritten by the next match, so a rule
// must not keep them.
std::string replace_each(std::string_view text, const RE2& pattern, const ReplaceRule& rule) {
  const int groups = 1 + pattern.NumberOfCapturingGroups();
  std::vector<re2::StringPiece> match(static_cast<std::size_t>(groups));
  re2::StringPiece input(text.data(), text.size());
  std::string out;
  std::size_t copied = 0;  // end of the text already copied to `out`
  std::size_t pos = 0;
  bool changed = false;
  // The whole text is passed with a start offset, so ^ and \b still see what comes before `pos`.
  while (pos <= text.size() && pattern.Match(input, pos, text.size(), RE2::UNANCHORED, match.data(), groups)) {
    auto start = static_cast<std::size_t>(match[0].data() - text.data());
    auto end = start + match[0].size();
    out.append(text.substr(copied, start - copied));
    out += rule(MatchGroups(match.data(), match.size()));
    copied = end;
    changed = true;
    if (end == start) {
      // An empty match: copy one character and search on after it.
      if (end >= text.size()) break;
      // Without this step an empty match would repeat forever. Replacing x* by "-" in "ab" gives
      // "-a-b-"; stepping a whole sequence keeps a replacement from landing inside a character.
      std::size_t step = utf8_length(static_cast<unsigned char>(text[end]));
      step = std::min(step, text.size() - end);
      out.append(text.substr(end, step));
      copied = end + step;
      pos = end + step;
    } else {
      pos = end;
    }
  }
  if (!changed) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

// `with` is inserted literally, so a "\1" in it stays as those two characters.
std::string replace_all(std::string_view text, const RE2& pattern, std::string_view with) {
  return replace_each(text, pattern, [with](MatchGroups) { return std::string(with); });
}

// Returns a view into `text`, so the caller must keep that text alive. Text that is all white
// space gives an empty view.
std::string_view trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!is_unicode_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = previous_start(text, end);
    std::size_t length = 0;
    char32_t c = decode_at(text, start, length);
    // If the sequence found does not end exactly at `end`, the tail holds stray continuation
    // bytes; these are not white space, so trimming stops there.
    if (start + length != end || !is_unicode_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace travik::packages
