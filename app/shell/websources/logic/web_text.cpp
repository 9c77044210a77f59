/*
 * Checks, trims, counts and takes apart UTF-8 text and web addresses, in functions that share no
 * state. Characters are judged with ICU, while address syntax is handled as plain ASCII bytes.
 * parse_web_address() leaves path and query encoded; query_item() splits the query first and
 * decodes only the value it picks, so an encoded "&" or "=" inside a value does not split it.
 */
#include "app/shell/websources/logic/web_text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace travik::app {
namespace {

// Neither test covers the other's whole set: u_isspace() also accepts the control characters
// U+001C to U+001F, which lack the White_Space property.
bool is_space(UChar32 c) { return u_isUWhiteSpace(c) || u_isspace(c); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT moves i past the sequence it read, which is why the loop has no step of its own. It
    // sets c negative for an ill-formed sequence.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

int graphemes_up_to(std::string_view text, int limit) {
  // ASCII without line breaks: one character a byte, no break iterator.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c != '\r'; })) {
    // A carriage return rules out this shortcut because CR LF is a single grapheme cluster:
    // "a\r\nb" has 4 bytes but 3 characters.
    return static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(limit)));
  }
  const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Without an iterator, code points stand in for clusters. A cluster has at least one code point,
  // so this can count too many but not too few.
  if (U_FAILURE(status)) return std::min(unicode.countChar32(), limit);
  // The iterator refers to this string, so `unicode` must stay alive and unchanged during the
  // count.
  it->setText(unicode);
  int count = 0;
  // Each step lands on the end of one cluster, so "e" followed by U+0301 counts once.
  for (int32_t at = it->next(); at != icu::BreakIterator::DONE && count < limit; at = it->next()) ++count;
  return count;
}

std::string trim_text(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    // An ill-formed sequence ends the trim like a visible character, so broken bytes are kept.
    if (c < 0 || !is_space(c)) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t before = end;
    UChar32 c;
    // `start` is the lower bound, so the backward pass cannot reenter what the forward pass
    // removed. Text of white space alone leaves start equal to length and gives an empty string.
    U8_PREV(bytes, start, before, c);
    if (c < 0 || !is_space(c)) break;
    end = before;
  }
  return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && lower_ascii(text.substr(0, prefix.size())) == lower_ascii(prefix);
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the "%": "%4" has size 2, and 0 + 2 >= 2 refuses it.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // Validity is tested on the whole result because one character may span several escapes:
  // "%C3%A9" becomes the bytes 195 and 169, together one letter.
  if (!valid_utf8(out)) return std::nullopt;
  return out;
}

std::vector<std::string> split_text(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    // There is one more piece than there are separators: "a&&b" gives "a", "" and "b", and empty
    // text gives one empty piece.
    pieces.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return pieces;
}

std::optional<WebAddress> parse_web_address(std::string_view text) {
  WebAddress address;
  std::string_view rest = text;
  // The fragment goes first, so a "?" or "://" inside it is not taken for part of the address.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
    address.scheme = lower_ascii(rest.substr(0, scheme_end));
    if (address.scheme.empty() || !std::all_of(address.scheme.begin(), address.scheme.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        })) {
      return std::nullopt;
    }
    rest = rest.substr(scheme_end + 3);
    const auto authority_end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authority_end);
    rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') return std::nullopt;  // literal IPv6: never a source here
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
      const auto port = authority.substr(colon + 1);
      if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
      authority = authority.substr(0, colon);
    }
    if (authority.find_first_of(" \t\r\n<>\"\\^`{|}") != std::string_view::npos) return std::nullopt;
    address.host = lower_ascii(authority);
  }
  const auto question = rest.find('?');
  address.path = std::string(rest.substr(0, question));
  if (question != std::string_view::npos) address.query = std::string(rest.substr(question + 1));
  return address;
}

std::optional<std::string> query_item(std::string_view query, std::string_view name) {
  for (const auto& item : split_text(query, '&')) {
    const auto equals = item.find('=');
    const std::string key = item.substr(0, equals);
    if (key != name) continue;
    // The first item with the name decides. If it has no value, or a malformed one, later items of
    // the same name are not tried.
    if (equals == std::string::npos) return std::nullopt;
    std::string value = item.substr(equals + 1);
    // Plus signs turn into spaces before decoding, so an encoded plus survives: "a+b%2Bc" becomes
    // "a b+c".
    std::replace(value.begin(), value.end(), '+', ' ');
    auto decoded = percent_decoded(value);
    if (!decoded || decoded->empty()) return std::nullopt;
    return decoded;
  }
  return std::nullopt;
}

}  // namespace travik::app
