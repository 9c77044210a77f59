/*
 * Turns the answer to a page request into a text source, and judges which hosts a redirect may
 * lead to. page_source is the centre of the first part: it screens the MIME type, decodes the
 * body, then takes plain text whole or has readable_text draw text and title from HTML, and
 * refuses bot walls and pages with too little text. The second part is independent of it:
 * redirect_allowed combines the loopback and local network checks, which work on the host's text
 * after bare_host has brought it to one form.
 */
#include "app/shell/websources/logic/web_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <memory>

#include "app/shell/websources/logic/html_text.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

// Lets a unique_ptr close the ICU converter on every way out of the decoding.
struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

bool is_http_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// The four numbers of a dotted IPv4 address, or none.
std::optional<std::array<int, 4>> ipv4_parts(std::string_view host) {
  const auto pieces = split_text(host, '.');
  if (pieces.size() != 4) return std::nullopt;
  std::array<int, 4> parts{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& piece = pieces[i];
    int value = -1;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be a number from 0 to 255: "1x" fails because parsing stops before the
    // "x", and 256 fails on range.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() || value < 0 || value > 255) {
      return std::nullopt;
    }
    parts[i] = value;
  }
  return parts;
}

// Brings the spellings of a host to the one form the checks below compare with: "[::1]" becomes
// "::1" and "LOCALHOST." becomes "localhost".
std::string bare_host(std::string_view host) {
  std::string lowered = lower_ascii(host);
  if (lowered.size() >= 2 && lowered.front() == '[' && lowered.back() == ']')
    lowered = lowered.substr(1, lowered.size() - 2);
  while (!lowered.empty() && lowered.back() == '.') lowered.pop_back();
  return lowered;
}

// An IPv6 address's embedded IPv4 address ("::ffff:127.0.0.1"), if any.
std::optional<std::array<int, 4>> mapped_ipv4(std::string_view host) {
  const auto colon = host.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return ipv4_parts(host.substr(colon + 1));
}

// Expects a host already passed through bare_host, as the comparisons are exact and lower-case.
// Any address starting with 127 counts, embedded in IPv6 or not.
bool loopback(std::string_view bare) {
  if (bare == "localhost" || bare.ends_with(".localhost") || bare == "::1") return true;
  auto v4 = ipv4_parts(bare);
  if (!v4 && bare.find(':') != std::string_view::npos) v4 = mapped_ipv4(bare);
  return v4 && (*v4)[0] == 127;
}

std::string last_path_component(std::string_view path) {
  if (path == "/") return "/";
  auto pieces = split_text(path, '/');
  std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
  // An empty result tells page_source to fall back to the host. Otherwise the last piece is
  // decoded: "/a/b%20c.txt" gives "b c.txt".
  if (pieces.empty()) return {};
  return percent_decoded(pieces.back()).value_or(pieces.back());
}

std::expected<WebSource, WebSourceError> refused(WebSourceErrorKind kind, std::string payload = {}) {
  return std::unexpected(WebSourceError{kind, std::move(payload), 0});
}

}  // namespace

std::optional<std::string> normalized_url(std::string_view typed) {
  std::string text = trim_text(typed);
  if (!starts_with_ignoring_case(text, "http://") && !starts_with_ignoring_case(text, "https://")) {
    text = "https://" + text;
  }
  const auto address = parse_web_address(text);
  // The dot rule turns away single words, "localhost" among them. What is returned is the trimmed
  // text with its scheme, not a form rebuilt from the parsed address.
  if (!address || !is_http_scheme(address->scheme) || address->host.find('.') == std::string::npos) return std::nullopt;
  return text;
}

// The phrases must stay lower-case, since the title is lowered before the search; a phrase
// anywhere in the title counts.
bool is_bot_wall_title(std::string_view title) {
  static constexpr std::array<std::string_view, 11> kPhrases{"client challenge",     "just a moment",   "access denied",
                                                             "attention required",   "are you a robot", "are you human",
                                                             "verify you are human", "captcha",         "please verify",
                                                             "bot detection",        "security check"};
  const std::string lowered = lower_ascii(title);
  for (const auto phrase : kPhrases) {
    if (lowered.find(phrase) != std::string::npos) return true;
  }
  return false;
}

std::string content_description(std::string_view mime_type) {
  const std::string type = lower_ascii(mime_type);
  // The order of the tests matters where a type fits several: "application/rss+xml" has to meet
  // the feed test before the XML one, and "image/svg+xml" the image test.
  if (type.find("pdf") != std::string::npos) return "a PDF";
  if (type.starts_with("image/")) return "an image";
  if (type.find("rss") != std::string::npos || type.find("atom") != std::string::npos) return "a feed";
  if (type.find("xml") != std::string::npos) return "raw XML";
  if (type.starts_with("video/") || type.starts_with("audio/")) return "a media file";
  if (type.find("json") != std::string::npos) return "raw data";
  return "a " + type + " file";
}

std::pair<std::string, std::string> content_type_parts(std::string_view header) {
  const auto pieces = split_text(header, ';');
  std::string charset;
  // Piece 0 is the MIME type itself, so parameters start at 1. The first charset parameter wins.
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::string parameter = trim_text(pieces[i]);
    if (!starts_with_ignoring_case(parameter, "charset=")) continue;
    charset = trim_text(parameter.substr(8));
    // Quotes go only as a matching pair, and the size check keeps a lone quote from counting as
    // both ends.
    if (charset.size() >= 2 && (charset.front() == '"' || charset.front() == '\'') &&
        charset.back() == charset.front()) {
      charset = charset.substr(1, charset.size() - 2);
    }
    break;
  }
  return {trim_text(pieces.front()), charset};
}

std::optional<std::string> decoded_page_text(std::string_view body, std::string_view charset) {
  if (!charset.empty()) {
    UErrorCode status = U_ZERO_ERROR;
    // The copy gives ICU the terminated string it needs. An unknown name leaves a failed status,
    // and the body then goes on to the UTF-8 test.
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(std::string(charset).c_str(), &status));
    if (U_SUCCESS(status)) {
      // Bytes the character set does not define stop the decoding.
      ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
      // With ICU's default callback, bad bytes would become replacement characters and count as
      // success, so the fallbacks below would not be tried.
      icu::UnicodeString text(body.data(), static_cast<int32_t>(body.size()), converter.get(), status);
      if (U_SUCCESS(status)) {
        std::string out;
        return text.toUTF8String(out);
      }
    }
  }
  // UTF-8 has to be tried before ISO Latin 1, which accepts any bytes and would turn each
  // multi-byte character into several wrong ones.
  if (valid_utf8(body)) return std::string(body);
  // ISO Latin 1: every byte is the code point of the same number.
  std::string out;
  out.reserve(body.size() * 2);
  for (const char c : body) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // The top two bits go into the lead byte and the low six into the next: 0xE9 becomes 0xC3
      // 0xA9. Two bytes at most per input byte is also why twice the size is reserved.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::expected<WebSource, WebSourceError> page_source(const PageAnswer& answer) {
  const std::string type = lower_ascii(answer.mime_type);
  const bool plain = type.find("text/plain") != std::string::npos;
  // An empty type passes and is handled as HTML, and "application/xhtml+xml" passes because it
  // contains "html".
  if (!type.empty() && type.find("html") == std::string::npos && !plain) {
    return refused(WebSourceErrorKind::UnsupportedContent, content_description(type));
  }
  const auto decoded = decoded_page_text(answer.body, answer.charset);
  if (!decoded) return refused(WebSourceErrorKind::NotEnoughText);
  const auto address = parse_web_address(answer.address);
  const std::string host = address ? address->host : std::string();
  WebSource source;
  source.url = answer.address;
  if (plain) {
    source.text = trim_text(*decoded);
    // The count is asked for only up to the minimum, which is all the comparison needs.
    if (graphemes_up_to(source.text, kMinWebTextCharacters) < kMinWebTextCharacters) {
      return refused(WebSourceErrorKind::NotEnoughText);
    }
    source.title = address ? last_path_component(address->path) : std::string();
    // The title falls back from the last path component to the host, then to a fixed name when the
    // address could not be parsed or has no host.
    if (source.title.empty()) source.title = host.empty() ? "Web page" : host;
    source.attribution = "Source: " + answer.address;
    return source;
  }
  auto readable = readable_text(*decoded);
  // Tested before the length, so that a short challenge page is reported as blocked and not as
  // having too little text.
  if (readable.title && is_bot_wall_title(*readable.title)) return refused(WebSourceErrorKind::Blocked);
  if (graphemes_up_to(readable.text, kMinWebTextCharacters) < kMinWebTextCharacters) {
    return refused(WebSourceErrorKind::NotEnoughText);
  }
  source.text = std::move(readable.text);
  source.title = readable.title.value_or(host.empty() ? "Web page" : host);
  source.attribution = "Source: \u201C" + source.title + "\u201D \u2014 " + host + ". " + answer.address;
  return source;
}

bool is_local_network_host(std::string_view host) {
  const std::string bare = bare_host(host);
  if (loopback(bare)) return true;
  // The prefix tests below apply only to text with a colon, so an ordinary name beginning with
  // "fc" or "fd" is not taken for an IPv6 address.
  if (bare.find(':') != std::string::npos) {
    // IPv6: unspecified, unique local fc00::/7, link-local fe80::/10.
    if (bare == "::" || bare.starts_with("fc") || bare.starts_with("fd")) return true;
    // A /10 prefix fixes the first ten bits, so the third hex digit runs from 8 to b: fe80 to
    // febf.
    if (bare.starts_with("fe8") || bare.starts_with("fe9") || bare.starts_with("fea") || bare.starts_with("feb")) {
      return true;
    }
    const auto v4 = mapped_ipv4(bare);
    return v4 && is_local_network_host(std::to_string((*v4)[0]) + "." + std::to_string((*v4)[1]) + "." +
                                       std::to_string((*v4)[2]) + "." + std::to_string((*v4)[3]));
  }
  const auto v4 = ipv4_parts(bare);
  if (!v4) return false;
  const int a = (*v4)[0], b = (*v4)[1];
  return a == 0 || a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) || (a == 169 && b == 254);
}

bool redirect_allowed(std::string_view from_host, std::string_view to_scheme, std::string_view to_host) {
  if (!is_http_scheme(lower_ascii(to_scheme)) || to_host.empty()) return false;
  return loopback(bare_host(from_host)) || !is_local_network_host(to_host);
}

}  // namespace travik::app
