/*
 * Finds Markdown link targets in sanitised HTML and replaces the refused ones with "#". Inline
 * targets are handled first, then reference definitions in the result of that pass. Each target is
 * judged on a copy that loses its tags, is decoded for up to three rounds, squeezed and
 * lower-cased, and only then tested for parent segments, hosts and schemes. An accepted match goes
 * back exactly as it stood; a refused one keeps its tags.
 */
#include "core/packages/markdown_targets.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "core/packages/regex_passes.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/utf8_encode.h"

namespace travik::packages {
namespace {

// One unit of a target in sanitised output: a whole tag (attribute values
// there never hold ">") or a character that is neither a parenthesis nor "<".
constexpr std::string_view kUnit = R"re((?:<[^>]*>|[^()<\s]))re";

// Group 1 is the target, group 2 the title with its leading white space. Parentheses may nest one
// level inside the target, so in "](a(b)c "t")" the target is "a(b)c".
const RE2& inline_target_pattern() {
  static const FixedPattern pattern(std::string(R"re(\]\(\s*((?:)re") + std::string(kUnit) + R"re(|\((?:)re" +
                                    std::string(kUnit) + R"re(|\s)*\))*)((?:\s[^()]*)?)\))re");
  return pattern;
}

// Group 1 keeps the indent, label and colon for the rewrite; group 2 runs to the first white space
// outside a tag.
const RE2& reference_definition_pattern() {
  static const FixedPattern pattern(R"re((?m)^([ \t]{0,3}\[[^\]\n]*\]:[ \t]*)((?:<[^>]*>|[^\s<])+))re");
  return pattern;
}

const RE2& tag_pattern() {
  static const FixedPattern pattern(R"re(<[^>]*>)re");
  return pattern;
}

// Knows lower case only, so the text must have gone through squeezed() first.
const RE2& scheme_pattern() {
  static const FixedPattern pattern(R"re(^[a-z][a-z0-9+.\-]*:)re");
  return pattern;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes numeric character references and the named ones that can spell
// an address ("&colon;", "&sol;", "&period;", ...). Unknown names stay.
std::string decode_entities(std::string_view text) {
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"},   {"lt", "<"},     {"gt", ">"},     {"quot", "\""}, {"apos", "'"},
      {"colon", ":"}, {"sol", "/"},    {"period", "."}, {"tab", "\t"},  {"newline", "\n"},
      {"nbsp", " "},  {"percnt", "%"}, {"bsol", "\\"},  {"lpar", "("},  {"rpar", ")"}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    // A body over 11 characters counts as no reference, as does a missing semicolon; the "&" is
    // then copied and the scan goes on with the next character.
    std::size_t end = text.find(';', i);
    std::string_view body =
        end == std::string_view::npos || end - i > 12 ? std::string_view() : text.substr(i + 1, end - i - 1);
    bool done = false;
    if (body.size() > 1 && body[0] == '#') {
      bool hex = body[1] == 'x' || body[1] == 'X';
      std::string_view digits = body.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
      // The digits must be used up to the last one: "&#x3a;" gives 0x3A, a colon, while "&#58x;"
      // stays as written, as does a number that overflows or passes 0x10FFFF.
      if (!digits.empty() && error == std::errc() && ptr == digits.data() + digits.size() && value <= 0x10FFFF) {
        append_utf8(out, value);
        done = true;
      }
    } else if (!body.empty()) {
      for (const auto& [name, value] : kNamed) {
        if (body == name) {
          out += value;
          done = true;
          break;
        }
      }
    }
    if (done)
      i = end;
    else
      out += '&';
  }
  return out;
}

// Makes one pass only: "%253A" becomes "%3A" here and ":" in the caller's next round. A "%"
// without two hex digits after it stays.
std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Lower case, without control characters and white space, which browsers
// skip inside addresses.
std::string squeezed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c > 0x20 && c != 0x7F) out += static_cast<char>(std::tolower(c));
  }
  return out;
}

// Splits at slashes and backslashes and compares whole segments, so "a/../b" is caught but "a..b"
// is not.
bool has_parent_segment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Text between the tags is dropped and their order kept; a "<" with no ">" after it ends the
// search.
std::string tags_of(std::string_view markup) {
  std::string tags;
  for (std::size_t i = 0; i < markup.size();) {
    if (markup[i] != '<') {
      ++i;
      continue;
    }
    std::size_t close = markup.find('>', i);
    if (close == std::string_view::npos) break;
    tags.append(markup.substr(i, close - i + 1));
    i = close + 1;
  }
  return tags;
}

}  // namespace

bool is_allowed_markdown_target(std::string_view target) {
  std::string text = std::string(target);
  // Decoded until it no longer changes (at most a few rounds): a renderer
  // may decode once more than expected.
  for (int round = 0; round < 3; ++round) {
    std::string next = percent_decoded(decode_entities(text));
    if (next == text) break;
    text = std::move(next);
  }
  // Squeezing comes after decoding, because decoding can itself produce white space, control
  // characters and upper case.
  std::string cleaned = squeezed(text);
  while (cleaned.starts_with('<')) cleaned.erase(0, 1);
  if (cleaned.empty() || cleaned == "#") return true;
  // Comes before the web address test, so a parent segment is refused in an http or https address
  // as well.
  if (has_parent_segment(cleaned)) return false;
  if (cleaned.starts_with("http://") || cleaned.starts_with("https://")) return true;
  if (cleaned.starts_with("//") || cleaned.starts_with("\\")) return false;  // another host
  // A colon after a slash makes no scheme: "img/a:b.png" passes, "mailto:x" does not.
  return !RE2::PartialMatch(cleaned, scheme_pattern());
}

std::string neutralise_markdown_targets(std::string_view html) {
  if (html.find("](") == std::string_view::npos && html.find("]:") == std::string_view::npos) {
    return std::string(html);
  }
  auto text_of = [](std::string_view markup) { return replace_all(markup, tag_pattern(), ""); };
  std::string out = replace_each(html, inline_target_pattern(), [&](MatchGroups groups) {
    std::string_view target = view(groups[1]);
    if (is_allowed_markdown_target(text_of(target))) return std::string(view(groups[0]));
    // The title in group 2 survives the rewrite: "](data:x "t")" becomes "](# "t")".
    return "](#" + tags_of(target) + std::string(view(groups[2])) + ")";
  });
  return replace_each(out, reference_definition_pattern(), [&](MatchGroups groups) {
    std::string_view target = view(groups[2]);
    if (is_allowed_markdown_target(text_of(target))) return std::string(view(groups[0]));
    return std::string(view(groups[1])) + "#" + tags_of(target);
  });
}

}  // namespace travik::packages
