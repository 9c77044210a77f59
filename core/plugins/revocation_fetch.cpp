/*
 * Downloads a text over HTTP or HTTPS with libcurl and returns it as UTF-8. The body is gathered
 * in memory during the transfer, then the status is checked, and the charset named in the content
 * type decides how the bytes are decoded. Every failure gives the same empty result, so a caller
 * cannot tell the causes apart.
 */
#include "core/plugins/revocation_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/packages/utf8_text.h"
#include "core/store/types/utf8_encode.h"
#include "core/store/types/ascii_case.h"

namespace travik::plugins {

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

size_t append_body(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  // libcurl treats any other count than the one it offered as a write error and aborts the
  // transfer.
  return size * count;
}

// The charset parameter of a content type, lower case; empty when none.
std::string charset_of(const char* content_type) {
  if (content_type == nullptr) return {};
  std::string type = ascii_lower(content_type);
  auto at = type.find("charset=");
  if (at == std::string::npos) return {};
  std::string value = type.substr(at + 8);
  // Without a ';' find gives npos and substr keeps the whole rest. For 'text/plain;
  // charset="UTF-8"; x=1' the steps leave '"utf-8"' and then 'utf-8'.
  value = value.substr(0, value.find(';'));
  std::erase(value, '"');
  std::erase(value, ' ');
  return value;
}

// The body as UTF-8 text under the named charset (UTF-8 when none).
std::optional<std::string> decode_body(const std::string& body, const std::string& charset) {
  if (charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii") {
    if (!packages::is_valid_utf8(body)) return std::nullopt;
    return body;
  }
  if (charset == "iso-8859-1" || charset == "latin1") {
    std::string text;
    // Latin-1 byte values equal their code points, so 0xE9 becomes C3 A9. The unsigned type keeps
    // bytes above 0x7F from turning negative.
    for (unsigned char c : body) append_utf8(text, c);
    return text;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> fetch_revocation_list(const std::string& url) {
  // Runs once per process, and a failure is remembered too: every later call then returns none.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return std::nullopt;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;

  std::string body;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(handle) != CURLE_OK) return std::nullopt;

  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // CURLE_OK only says that the transfer completed; a 404 page gets this far as well.
  if (status < 200 || status > 299) return std::nullopt;
  // The string belongs to the curl handle, so it must be used before the handle is cleaned up. It
  // stays null when the answer had no content type.
  char* content_type = nullptr;
  curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &content_type);
  return decode_body(body, charset_of(content_type));
}

}  // namespace travik::plugins
