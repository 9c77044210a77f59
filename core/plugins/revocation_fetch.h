// Fetches the published revocation list over HTTP(S): 5 s to connect, 10 s
// for the whole request. Only http and https addresses are followed.
#pragma once

#include <optional>
#include <string>

namespace travik::plugins {

// The body text of a 2xx answer, decoded to UTF-8; none for a bad address,
// a transport failure, another status or an unreadable body.
std::optional<std::string> fetch_revocation_list(const std::string& url);

}  // namespace travik::plugins
