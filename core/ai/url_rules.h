// What the HTTP client and the providers decide about a URL before anything
// is sent: whether the client sends to it at all, whether a secret may go
// there, and how a message names its server. URLs are parsed by libcurl, as
// the transfer itself will parse them.
#pragma once

#include <optional>
#include <string>

namespace travik::ai {

// Whether `host`, as a URL writes it, names this machine: "localhost" in any
// case, "[::1]" (or "::1"), or a dotted quad in 127.0.0.0/8. A name that only
// begins like one ("127.0.0.1.example.com") does not.
bool is_loopback_host(const std::string& host);

// Why the client sends nothing to `url`: it does not parse ("builder error:
// invalid URL \"<url>\""), or its scheme is neither http nor https
// ("builder error: URL scheme is not allowed: \"<url>\""). Nothing when it
// may be sent. The text holds the URL as given; replacing its secrets is the
// caller's part.
std::optional<std::string> url_refusal(const std::string& url);

// Whether a secret may be sent to this URL: only over https, or over http
// to a loopback address. A URL that does not parse gives true (sending it
// fails before anything leaves the machine).
bool secret_may_travel_to(const std::string& url);

// "scheme://host[:port]" of a URL, for messages; the URL itself when it
// does not parse.
std::string url_origin(const std::string& url);

}  // namespace travik::ai
