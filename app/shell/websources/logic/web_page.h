// An ordinary web page as a text source: typed text made an address, the
// answer's type and character set, the readable text and its attribution,
// and which redirects the reader follows.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/shell/websources/logic/web_source.h"

namespace travik::app {

// The address typed text stands for: "https://" put in front unless it
// starts with http:// or https://; none unless the scheme is http(s) and
// the host holds a ".".
std::optional<std::string> normalized_url(std::string_view typed);

// Whether a page title is a bot wall ("Just a moment...", "Access denied").
bool is_bot_wall_title(std::string_view title);
// The phrase naming content that is no page ("a PDF", "a feed", ...).
std::string content_description(std::string_view mime_type);

// What a page request answered.
struct PageAnswer {
  std::string body;
  std::string mime_type;  // as sent, may be empty
  std::string charset;    // as sent, may be empty
  std::string address;    // the final address, after redirects
};

// The MIME type and character set of a Content-Type header
// ("text/html; charset=\"ISO-8859-1\"" is "text/html" and "ISO-8859-1").
std::pair<std::string, std::string> content_type_parts(std::string_view header);

// The body as UTF-8 text: in the named character set when it decodes
// there, else UTF-8, else ISO Latin 1; none when nothing decodes.
std::optional<std::string> decoded_page_text(std::string_view body, std::string_view charset);

// The page as a source: plain text as it is, HTML by its readable text;
// refused when it is no page, is a bot wall or has under 200 characters.
std::expected<WebSource, WebSourceError> page_source(const PageAnswer& answer);

// Hosts a public page must not send the reader to: loopback, private and
// link-local addresses and "localhost" names.
bool is_local_network_host(std::string_view host);
// Whether a redirect from `from_host` to `to_scheme://to_host` is followed:
// http(s) only, and never from a public host to a local network one.
bool redirect_allowed(std::string_view from_host, std::string_view to_scheme, std::string_view to_host);

}  // namespace travik::app
