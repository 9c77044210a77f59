/*
 * Turns card HTML into plain text in one forward pass. The reader looks at the next byte: "<" goes
 * to the markup step, "&" to the reference step, and other bytes are copied as they are. Both
 * steps share the read position and the output, and each must move the position forward or the
 * loop would not end. Decoded characters go straight to the output and are not read again, so
 * "&lt;b&gt;" ends up as the text "<b>" and not as a tag.
 */
#include "core/store/search_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "core/store/types/utf8_encode.h"
#include "core/store/types/ascii_case.h"

namespace travik::store {

namespace {

constexpr size_t kNone = std::string_view::npos;

// Tags that sit inside a run of text: taking them out joins what they
// split ("un<b>believ</b>able" reads as one word).
constexpr std::array<std::string_view, 29> kInlineTags = {
    "a",    "abbr", "b", "bdi",  "bdo",   "cite", "code",   "data",   "del", "dfn", "em",   "font", "i", "ins", "kbd",
    "mark", "q",    "s", "samp", "small", "span", "strike", "strong", "sub", "sup", "time", "tt",   "u", "var"};

// Elements whose content no reader sees.
constexpr std::array<std::string_view, 3> kUnreadElements = {"script", "style", "template"};

// Named character references: the markup set, the Latin-1 letters and signs
// (from U+00A0 on, in code point order) and common punctuation.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

constexpr std::array<std::pair<std::string_view, char32_t>, 19> kOtherNames = {{
    {"amp", U'&'},        {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},        {"apos", U'\''},
    {"OElig", U'\u0152'}, {"oelig", U'\u0153'},  {"Scaron", U'\u0160'}, {"scaron", U'\u0161'}, {"ndash", U'\u2013'},
    {"mdash", U'\u2014'}, {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'},  {"ldquo", U'\u201C'},  {"rdquo", U'\u201D'},
    {"bull", U'\u2022'},  {"hellip", U'\u2026'}, {"euro", U'\u20AC'},   {"trade", U'\u2122'},
}};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_tag_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Case-insensitive "</name" at `at`.
size_t find_closing_tag(std::string_view html, size_t from, std::string_view name) {
  for (size_t at = html.find("</", from); at != kNone; at = html.find("</", at + 2)) {
    std::string_view rest = html.substr(at + 2);
    // Later matches leave even less text, so none of them could fit the name either.
    if (rest.size() < name.size()) return kNone;
    // Only the HTML side is lowercased, so the name passed in must already be lowercase.
    if (std::ranges::equal(rest.substr(0, name.size()), name, [](char a, char b) { return ascii_lower(a) == b; }))
      return at;
  }
  return kNone;
}

// The index just after the '>' that closes the tag opened at `at`; a quote
// opens an attribute value only after '='. kNone when the tag never closes.
size_t tag_end(std::string_view html, size_t at) {
  // `quote` holds the open quote character, or 0 outside a value. `last` is the latest non-space
  // character outside a value, so the quote in `alt = "a > b"` still counts as following "=" and
  // the ">" inside it ends nothing.
  char quote = 0;
  char last = 0;
  for (size_t i = at + 1; i < html.size(); ++i) {
    const char c = html[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if ((c == '"' || c == '\'') && last == '=')
      quote = c;
    else if (c == '>')
      return i + 1;
    if (!is_tag_space(c)) last = c;
  }
  return kNone;
}

class Reader {
 public:
  // Plain bytes copy one for one and markup shrinks to a space at most, so the input's size is a
  // fitting reservation.
  explicit Reader(std::string_view html) : html_(html) { out_.reserve(html.size()); }

  // Moves the output out, so a reader serves for one call; the && qualifier makes callers use a
  // temporary.
  std::string read() && {
    while (at_ < html_.size()) {
      const char c = html_[at_];
      if (c == '<')
        markup();
      else if (c == '&')
        reference();
      else
        out_ += html_[at_++];
    }
    return std::move(out_);
  }

 private:
  void markup() {
    std::string_view rest = html_.substr(at_);
    if (rest.starts_with("<!--")) {
      const size_t end = html_.find("-->", at_ + 4);
      // An unclosed comment takes the rest of the text with it.
      at_ = end == kNone ? html_.size() : end + 3;
      out_ += ' ';
      return;
    }
    const bool closing = rest.starts_with("</");
    const size_t name_at = at_ + (closing ? 2 : 1);
    const bool declaration = !closing && (rest.starts_with("<!") || rest.starts_with("<?"));
    // A letter must follow "<" or "</", which keeps "a < b" and "3<4" as text.
    if (!declaration && (name_at >= html_.size() || !is_ascii_letter(html_[name_at]))) {
      out_ += html_[at_++];  // a "<" that opens no tag
      return;
    }
    // The name ends at the first character that is no letter or digit, so "<BR/>" gives "br". A
    // declaration such as "<!DOCTYPE html>" gives an empty name, which is not inline and leaves a
    // space.
    std::string name;
    for (size_t i = name_at; i < html_.size() && (is_ascii_letter(html_[i]) || is_ascii_digit(html_[i])); ++i)
      name += ascii_lower(html_[i]);
    const size_t end = tag_end(html_, at_);
    at_ = end == kNone ? html_.size() : end;
    // The position must already be past the opening tag here, because the search for the closing
    // tag starts from it.
    if (!closing && std::ranges::find(kUnreadElements, name) != kUnreadElements.end()) skip_content_of(name);
    if (std::ranges::find(kInlineTags, name) == kInlineTags.end()) out_ += ' ';
  }

  // Moves past the closing tag as well, so the whole element leaves just the one space added by
  // the caller. Without a closing tag the rest of the text is dropped.
  void skip_content_of(std::string_view name) {
    const size_t close = find_closing_tag(html_, at_, name);
    if (close == kNone) {
      at_ = html_.size();
      return;
    }
    const size_t end = tag_end(html_, close);
    at_ = end == kNone ? html_.size() : end;
  }

  // "&...;" decoded when known; otherwise the "&" is text. No reference is
  // longer than kLongestReference, so the look for ";" stops there.
  void reference() {
    constexpr size_t kLongestReference = 32;
    // The semicolon may stand at most 32 bytes after the "&". The bound keeps text with many bare
    // ampersands from being searched to its end each time.
    const size_t semicolon = html_.substr(0, at_ + kLongestReference + 1).find(';', at_ + 1);
    if (semicolon == kNone) {
      out_ += html_[at_++];
      return;
    }
    std::string_view body = html_.substr(at_ + 1, semicolon - at_ - 1);
    auto decoded = decode(body);
    if (!decoded) {
      // Only the "&" is copied; what follows is read again as ordinary input, so "&foo;" comes out
      // unchanged and a tag after a bare "&" is still removed.
      out_ += html_[at_++];
      return;
    }
    if (*decoded != U'\u00AD') append_utf8(out_, *decoded);  // a soft hyphen splits no word
    at_ = semicolon + 1;
  }

  // Names match with their case: "eacute" is entry 73 and gives U+00E9, while "Eacute" is entry 41
  // and gives U+00C9. Inserting or reordering Latin-1 names would shift the characters after them.
  static std::optional<char32_t> decode(std::string_view body) {
    if (body.starts_with('#')) return numeric(body.substr(1));
    for (size_t i = 0; i < kLatin1Names.size(); ++i)
      if (kLatin1Names[i] == body) return static_cast<char32_t>(0xA0 + i);
    for (const auto& [name, code] : kOtherNames)
      if (name == body) return code;
    return std::nullopt;
  }

  static std::optional<char32_t> numeric(std::string_view digits) {
    int base = 10;
    if (digits.starts_with('x') || digits.starts_with('X')) {
      base = 16;
      digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // This check comes before the overflow check because from_chars consumes all matching digits
    // even when the value overflows. So "12z" is no reference and stays text, while "99999999999"
    // becomes U+FFFD.
    if (end != digits.data() + digits.size()) return std::nullopt;
    if (error != std::errc()) return U'\uFFFD';  // too large for any character
    return static_cast<char32_t>(value);
  }

  // A view only: the caller's text must outlive the reader.
  std::string_view html_;
  size_t at_ = 0;
  std::string out_;
};

}  // namespace

std::string card_search_text(std::string_view html) { return Reader(html).read(); }

}  // namespace travik::store
