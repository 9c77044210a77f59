/*
 * Splits an absolute URL into a lower-case scheme and host and a numeric port, or refuses it
 * whole. Unwanted bytes are ruled out first, then the scheme is cut at "://", the authority at the
 * next "/", "?" or "#", and the port at its colon. Lowering scheme and host lets two origins be
 * compared with plain equality.
 */
#include "url_origin.h"

#include <cctype>
#include <charconv>

#include "text_search.h"
#include "core/store/types/ascii_case.h"

namespace travik::features::sharing {
namespace {

bool is_scheme(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool has_unsafe_byte(std::string_view text) {
  // Unsigned bytes matter here: as negative chars, the bytes of non-ASCII text would count as
  // below the space.
  for (unsigned char c : text) {
    if (c <= ' ' || c == 0x7F || c == '\\') return true;
  }
  return false;
}

bool is_host_name(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  return true;
}

std::optional<int> parse_port(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The end check refuses trailing characters, as in "80a", and the range check refuses "0", "-1"
  // and "65536".
  if (error != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<UrlOrigin> parse_url_origin(std::string_view url) {
  if (has_unsafe_byte(url)) return std::nullopt;
  const std::size_t separator = url.find("://");
  if (separator == std::string_view::npos || !is_scheme(url.substr(0, separator))) return std::nullopt;
  UrlOrigin origin;
  origin.scheme = ascii_lower(url.substr(0, separator));
  std::string_view rest = url.substr(separator + 3);
  // Without a delimiter the search gives npos, and substr then takes all of the rest.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return std::nullopt;

  std::string_view host = authority;
  std::string_view port_text;
  // An IPv6 address contains colons itself, so the port is looked for only after the bracket:
  // "[::1]:8080" gives host "[::1]" and port text "8080".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    if (!after.empty()) port_text = after.substr(1);
    if (host.find_first_not_of("[]0123456789abcdefABCDEF:.") != std::string_view::npos) return std::nullopt;
  } else {
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port_text = authority.substr(colon + 1);
    }
    if (!is_host_name(host)) return std::nullopt;
  }
  origin.host = ascii_lower(host);
  // Anything beyond the host means a colon was present. "host:" therefore reaches parse_port with
  // empty text and is refused instead of getting the default port.
  if (authority.size() > host.size()) {
    const auto port = parse_port(port_text);
    if (!port) return std::nullopt;
    origin.port = *port;
  } else if (origin.scheme == "https") {
    origin.port = 443;
  } else if (origin.scheme == "http") {
    origin.port = 80;
  }
  return origin;
}

bool is_loopback_host(std::string_view host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

}  // namespace travik::features::sharing
