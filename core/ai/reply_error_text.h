// What a failed exchange may put into an error text: servers and proxies
// answer failures with whole HTML pages, and some echo the request back, key
// and all. Error texts carry a short excerpt of such a body, with every
// secret the request carried replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/http_client.h"

namespace travik::ai {

inline constexpr std::string_view kRedacted = "[redacted]";

// The secrets a request carries: the values of its credential headers
// (names containing "auth", "key", "token", "secret" or "cookie"; for a
// "<scheme> <credential>" value also the credential alone) and the values of
// such query parameters of its URL (as written and percent-decoded).
std::vector<std::string> request_secrets(const HttpRequest& request);

// The text with every occurrence of each non-empty secret replaced by
// kRedacted, longest secrets first.
std::string redact_secrets(std::string text, const std::vector<std::string>& secrets);

// At most `limit` bytes of the body, cut back to a whole UTF-8 character,
// followed by "…" when anything was left out (`more` says that bytes beyond
// `body` were not read).
std::string body_excerpt(std::string_view body, std::size_t limit, bool more);

}  // namespace travik::ai
