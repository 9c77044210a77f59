/*
 * Extracts a title and readable paragraphs from HTML with patterns instead of a parser.
 * readable_text takes the title from the full page, strips furniture and comments, narrows to the
 * main content, turns block tags into markers and splits there; readable_block then decides which
 * pieces stay. The order of these steps matters, since each one works on what the step before it
 * left. The patterns are compiled once and shared by all calls, and decode_html_entities and
 * capture_groups also serve callers outside this flow.
 */
#include "app/shell/websources/logic/html_text.h"

#include <re2/re2.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/store/types/text_replace.h"
#include "core/store/types/utf8_encode.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

// Stands in for every block tag until the text is split into blocks (a
// private-use character no page text means).
constexpr std::string_view kBlockMarker = "\xEE\x80\x80";
// This limit must be exceeded, so 400 characters are too few and 401 are enough.
constexpr int kMinMainContent = 400;
// A block of exactly 40 characters is long enough.
constexpr int kMinBlock = 40;
// A block without punctuation must be longer than this: 120 characters fail and 121 pass.
constexpr int kMinBlockWithoutPunctuation = 120;
constexpr double kMaxLinkShare = 0.5;

RE2::Options insensitive() {
  RE2::Options options;
  options.set_case_sensitive(false);
  options.set_log_errors(false);
  // Room for the automaton on multi-megabyte pages, so matching stays on
  // the fast path.
  options.set_max_mem(64 << 20);
  return options;
}

// The bodies use [\s\S] because "." stops at a line break in RE2, and the lazy *? ends a match at
// the first closing tag. The \b after a name keeps "<a" from matching "<article" or "<aside".
struct PageTextPatterns {
  RE2 og_title{R"re(<meta[^>]+property=["']og:title["'][^>]+content=["']([^"']+)["'])re", insensitive()};
  RE2 title{R"re(<title[^>]*>([\s\S]*?)</title>)re", insensitive()};
  RE2 comment{R"re(<!--[\s\S]*?-->)re", insensitive()};
  RE2 article{R"re(<article\b[^>]*>([\s\S]*?)</article>)re", insensitive()};
  RE2 main{R"re(<main\b[^>]*>([\s\S]*?)</main>)re", insensitive()};
  RE2 block_tag{
      R"re(</?(p|div|section|li|h[1-6]|blockquote|pre|tr|td|th|dd|dt|br|hr|table|ul|ol|figure|figcaption)\b[^>]*>)re",
      insensitive()};
  RE2 tag{R"re(<[^>]+>)re", insensitive()};
  RE2 link_text{R"re(<a\b[^>]*>([\s\S]*?)</a>)re", insensitive()};
  // White space as Unicode counts it, not only ASCII.
  RE2 spaces{R"re([\s\p{Z}\x{0B}\x{85}]+)re", insensitive()};
  RE2 numeric_reference{R"re(&#(x?)([0-9a-fA-F]+);)re"};
  // Page furniture, removed in this order with its content.
  std::vector<std::unique_ptr<RE2>> furniture;

  PageTextPatterns() {
    for (const char* name : {"script", "style", "noscript", "svg", "nav", "header", "footer", "aside", "form", "iframe",
                             "template", "button", "select"}) {
      // RE2 objects can be neither copied nor moved, so the vector holds pointers to them.
      furniture.push_back(
          std::make_unique<RE2>(std::string("<") + name + R"(\b[^>]*>[\s\S]*?</)" + name + ">", insensitive()));
    }
  }
};

// Built on first use; the language guarantees a single initialisation even when threads arrive
// together, and matching on a const RE2 is thread-safe.
const PageTextPatterns& page_text_patterns() {
  static const PageTextPatterns shared;
  return shared;
}

re2::StringPiece piece(std::string_view text) { return {text.data(), text.size()}; }

// Counts the whole text. Where only a threshold matters, the callers below pass a small cap to
// graphemes_up_to instead.
int characters(std::string_view text) { return graphemes_up_to(text, INT_MAX); }

void remove_all(std::string& text, const RE2& re) { RE2::GlobalReplace(&text, re, ""); }

std::string without_tags(std::string_view text) {
  std::string out(text);
  remove_all(out, page_text_patterns().tag);
  return out;
}

// The first group of the first match, or none.
std::optional<std::string> first_group(const RE2& re, std::string_view text) {
  re2::StringPiece group;
  if (!RE2::PartialMatch(piece(text), re, &group)) return std::nullopt;
  // The group points into `text`, so it is copied. readable_text relies on that when it replaces
  // the document with content taken from that same document.
  return std::string(group.data(), group.size());
}

// The digits read in `radix` as an unsigned 32-bit number; none when a
// digit is outside the radix or the number does not fit.
std::optional<std::uint32_t> parse_number(std::string_view digits, int radix) {
  std::uint64_t value = 0;
  for (const char d : digits) {
    int digit = -1;
    if (d >= '0' && d <= '9')
      digit = d - '0';
    else if (d >= 'a' && d <= 'f')
      digit = d - 'a' + 10;
    else if (d >= 'A' && d <= 'F')
      digit = d - 'A' + 10;
    // "1F" is refused in radix 10, because F counts as 15; in radix 16 it gives 31.
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Testing after each digit keeps `value` within 32 bits before the next multiplication, so the
    // 64-bit arithmetic can't overflow however many digits follow.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Copies the text between matches and writes each decoded character in place of its reference. The
// output isn't scanned again, so "&#38;#65;" gives the text "&#65;" and not "A".
std::string decode_numeric_references(const std::string& text) {
  const RE2& re = page_text_patterns().numeric_reference;
  std::string out;
  re2::StringPiece input = piece(text);
  std::size_t copied = 0;
  re2::StringPiece groups[3];
  std::size_t at = 0;
  while (at <= text.size() && re.Match(input, at, text.size(), RE2::UNANCHORED, groups, 3)) {
    const auto start = static_cast<std::size_t>(groups[0].data() - text.data());
    out.append(text, copied, start - copied);
    // An empty first group means no "x" and so decimal: "&#65;" and "&#x41;" both give "A".
    const auto value = parse_number(std::string_view(groups[2].data(), groups[2].size()), groups[1].empty() ? 10 : 16);
    // A reference to no character is removed; U+0000 is written as U+FFFD.
    const bool character = value && !(*value >= 0xD800 && *value <= 0xDFFF) && *value < 0x110000;
    if (character) append_utf8(out, static_cast<char32_t>(*value));
    copied = at = start + groups[0].size();
  }
  // The tail after the last reference, or the whole text when there was none.
  out.append(text, copied, std::string::npos);
  return out;
}

// Tags removed, references decoded, trimmed.
std::string cleaned_title(std::string_view raw) { return trim_text(decode_html_entities(without_tags(raw))); }

std::optional<std::string> page_title(std::string_view html) {
  auto raw = first_group(page_text_patterns().og_title, html);
  if (!raw) raw = first_group(page_text_patterns().title, html);
  if (!raw) return std::nullopt;
  std::string title = cleaned_title(*raw);
  // An og:title that cleans to nothing gives no title; the <title> is tried only when no og:title
  // matched.
  if (title.empty()) return std::nullopt;
  return title;
}

// The inner HTML of the page's <article>, else its <main>, when it is long
// enough to be the page's content.
std::optional<std::string> main_content(std::string_view html) {
  // A short <article> doesn't end the search; <main> is tried next. Counting stops at 401
  // characters, which is enough to know that the limit is passed.
  for (const RE2* re : {&page_text_patterns().article, &page_text_patterns().main}) {
    auto inner = first_group(*re, html);
    if (inner && graphemes_up_to(*inner, kMinMainContent + 1) > kMinMainContent) return inner;
  }
  return std::nullopt;
}

std::vector<std::string> groups_of(const RE2& re, std::string_view text) {
  std::vector<std::string> groups;
  re2::StringPiece input = piece(text);
  re2::StringPiece match[2];
  std::size_t at = 0;
  while (at <= text.size() && re.Match(input, at, text.size(), RE2::UNANCHORED, match, 2)) {
    // A group that took no part has a null pointer, while one that matched empty text points into
    // the input and is kept as "".
    if (match[1].data() != nullptr) groups.emplace_back(match[1].data(), match[1].size());
    const auto end = static_cast<std::size_t>(match[0].data() - text.data()) + match[0].size();
    // An empty match would be found again at the same place forever, so the search moves on one
    // byte; past the end of the text the loop condition stops it.
    at = match[0].empty() ? end + 1 : end;
  }
  return groups;
}

int link_text_length(std::string_view block) {
  if (block.find('<') == std::string_view::npos) return 0;
  int length = 0;
  // Needs the raw block, since the cleaned text no longer shows where links begin and end.
  for (const auto& link : groups_of(page_text_patterns().link_text, block)) length += characters(without_tags(link));
  return length;
}

std::string cleaned_block(std::string_view raw) {
  // Tags vanish without leaving a space, so "<b>W</b>ord" stays "Word". Words in neighbouring
  // paragraphs don't run together, because block tags have already become split points.
  std::string text = decode_html_entities(without_tags(raw));
  text = replace_text(text, "\u00A0", " ");
  RE2::GlobalReplace(&text, page_text_patterns().spaces, " ");
  return trim_text(text);
}

// The cleaned block when it is readable prose, else none.
std::optional<std::string> readable_block(std::string_view raw) {
  std::string text = cleaned_block(raw);
  if (graphemes_up_to(text, kMinBlock) < kMinBlock) return std::nullopt;
  const int links = link_text_length(raw);
  const int length = characters(text);
  // With 60 characters of text, 30 in links are kept and 31 are dropped, since only a share above
  // one half counts as a link list.
  if (links > 0 && static_cast<double>(links) / std::max(length, 1) > kMaxLinkShare) return std::nullopt;
  if (text.find_first_of(".!?:;") != std::string::npos) return text;
  if (length > kMinBlockWithoutPunctuation) return text;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> capture_groups(std::string_view pattern_text, std::string_view text) {
  const RE2 re(piece(pattern_text), insensitive());
  // groups_of reads group 1, so a pattern without a group is turned away along with one that
  // doesn't compile.
  if (!re.ok() || re.NumberOfCapturingGroups() < 1) return {};
  return groups_of(re, text);
}

std::string decode_html_entities(std::string_view input) {
  std::string text(input);
  // Every reference starts with "&", so text without one skips the passes over the table.
  if (text.find('&') == std::string::npos) return text;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kNamed{{
      {"&amp;", "&"},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&#39;", "'"},
      {"&apos;", "'"},
      {"&nbsp;", " "},
      {"&ndash;", "\u2013"},
      {"&mdash;", "\u2014"},
      {"&hellip;", "\u2026"},
      {"&lsquo;", "\u2018"},
      {"&rsquo;", "\u2019"},
      {"&ldquo;", "\u201C"},
      {"&rdquo;", "\u201D"},
      {"&copy;", "\u00A9"},
      {"&deg;", "\u00B0"},
      {"&times;", "\u00D7"},
      {"&middot;", "\u00B7"},
  }};
  for (const auto& [entity, character] : kNamed) text = replace_text(text, entity, character);
  return decode_numeric_references(text);
}

ReadableText readable_text(std::string_view html) {
  ReadableText result;
  // Read from the untouched page: once the document is narrowed to its main content, the head with
  // the title is gone.
  result.title = page_title(html);

  std::string document(html);
  // Furniture goes before main_content measures length, so a script or menu inside an <article>
  // can't lift it over the limit.
  for (const auto& furniture : page_text_patterns().furniture) remove_all(document, *furniture);
  remove_all(document, page_text_patterns().comment);
  if (auto content = main_content(document)) document = std::move(*content);

  // Has to run before any block is cleaned, because removing the tags would take away the
  // paragraph boundaries. A page without block tags is treated as a single block.
  RE2::GlobalReplace(&document, page_text_patterns().block_tag,
                     re2::StringPiece(kBlockMarker.data(), kBlockMarker.size()));
  std::unordered_set<std::string> seen;
  std::string joined;
  std::size_t start = 0;
  for (;;) {
    const auto at = document.find(kBlockMarker, start);
    const std::string_view raw =
        std::string_view(document).substr(start, at == std::string::npos ? std::string::npos : at - start);
    // Repeats are compared after cleaning, so two blocks that differ only in markup or spacing
    // count as one and the first keeps its place.
    if (auto block = readable_block(raw); block && seen.insert(*block).second) {
      if (!joined.empty()) joined += "\n\n";
      joined += *block;
    }
    // Tested after the block is handled, so the text behind the last marker is read as well.
    if (at == std::string::npos) break;
    start = at + kBlockMarker.size();
  }
  result.text = std::move(joined);
  return result;
}

}  // namespace travik::app
