// The scheme, host and port of an absolute URL, read strictly: URLs with
// user information, white space, control characters, backslashes or
// percent-escapes in the host are refused rather than guessed at.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::features::sharing {

struct UrlOrigin {
  std::string scheme;  // lower case
  std::string host;    // lower case; an IPv6 address keeps its brackets
  int port = 0;        // the scheme's default (http 80, https 443) when absent
  bool operator==(const UrlOrigin&) const = default;
};

std::optional<UrlOrigin> parse_url_origin(std::string_view url);

// 127.0.0.1, localhost or [::1].
bool is_loopback_host(std::string_view host);

}  // namespace travik::features::sharing
