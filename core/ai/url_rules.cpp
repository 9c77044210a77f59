/*
 * Answers questions about a URL by letting libcurl parse it and reading single parts back. Each
 * function parses afresh and keeps nothing between calls, and each decides for itself what an
 * unparsable URL means: a refusal, permission, or the text unchanged.
 */
#include "core/ai/url_rules.h"

#include <curl/curl.h>

#include <cstdio>

#include "core/store/types/ascii_case.h"

namespace travik::ai {
namespace {

// A URL as libcurl reads it; ok() is false when it does not parse.
class CurlUrl {
 public:
  explicit CurlUrl(const std::string& url) : handle_(curl_url()) {
    ok_ = handle_ != nullptr && curl_url_set(handle_, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  }
  ~CurlUrl() { curl_url_cleanup(handle_); }
  CurlUrl(const CurlUrl&) = delete;
  CurlUrl& operator=(const CurlUrl&) = delete;

  bool ok() const { return ok_; }
  // The part as written; empty when the URL has none.
  std::string part(CURLUPart which) const {
    char* value = nullptr;
    // The string belongs to libcurl, so it is copied and then released with curl_free.
    if (curl_url_get(handle_, which, &value, 0) != CURLUE_OK || value == nullptr) return {};
    std::string out(value);
    curl_free(value);
    return out;
  }
  std::string scheme() const { return ascii_lower(part(CURLUPART_SCHEME)); }

 private:
  CURLU* handle_;
  bool ok_ = false;
};

}  // namespace

bool is_loopback_host(const std::string& host) {
  const std::string name = ascii_lower(host);
  if (name == "localhost" || name == "[::1]" || name == "::1") return true;
  // 127.0.0.0/8 written as a dotted quad.
  unsigned a = 0, b = 0, c = 0, d = 0;
  char tail = 0;
  // The trailing %c catches anything after the fourth number: "127.0.0.1.example.com" converts
  // five items instead of four and is no loopback address.
  if (std::sscanf(name.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4) {
    return a == 127 && b < 256 && c < 256 && d < 256;
  }
  return false;
}

std::optional<std::string> url_refusal(const std::string& url) {
  const CurlUrl parsed(url);
  if (!parsed.ok()) return "builder error: invalid URL \"" + url + "\"";
  const std::string scheme = parsed.scheme();
  // For schemes libcurl itself knows, such as ftp. One it does not know already fails to parse and
  // gets the message above.
  if (scheme != "http" && scheme != "https") return "builder error: URL scheme is not allowed: \"" + url + "\"";
  return std::nullopt;
}

bool secret_may_travel_to(const std::string& url) {
  const CurlUrl parsed(url);
  if (!parsed.ok()) return true;
  const std::string scheme = parsed.scheme();
  if (scheme == "https") return true;
  return scheme == "http" && is_loopback_host(parsed.part(CURLUPART_HOST));
}

std::string url_origin(const std::string& url) {
  const CurlUrl parsed(url);
  if (!parsed.ok()) return url;
  std::string origin = parsed.part(CURLUPART_SCHEME) + "://" + parsed.part(CURLUPART_HOST);
  const std::string port = parsed.part(CURLUPART_PORT);
  if (!port.empty()) origin += ":" + port;
  return origin;
}

}  // namespace travik::ai
