/*
 * Gathers the credential values a request carried, replaces them in a text, and cuts a response
 * body to an excerpt. The list that request_secrets builds from headers and URL is what
 * redact_secrets searches for. Redaction has to come before body_excerpt cuts the text, because a
 * secret cut in two no longer matches.
 */
#include "core/ai/reply_error_text.h"
#include "core/store/types/ascii_case.h"
#include "core/store/types/text_replace.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>

namespace travik::ai {
namespace {

// The words match anywhere in the name and in either ASCII case, so X-Api-Key and Authorization
// both count.
bool names_a_credential(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kWords = {"auth", "key", "token", "secret", "cookie"};
  const std::string lowered = ascii_lower(name);
  return std::ranges::any_of(kWords, [&](std::string_view word) { return lowered.find(word) != std::string::npos; });
}

void add_secret(std::vector<std::string>& secrets, std::string_view value) {
  if (!value.empty()) secrets.emplace_back(value);
}

std::string percent_decoded(std::string_view text) {
  int length = 0;
  char* decoded = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
  if (decoded == nullptr) return std::string(text);
  std::string out(decoded, static_cast<std::size_t>(length));
  curl_free(decoded);
  return out;
}

void add_query_secrets(std::vector<std::string>& secrets, std::string_view url) {
  std::size_t query = url.find('?');
  if (query == std::string_view::npos) return;
  std::string_view rest = url.substr(query + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    // At the last pair find gives npos; clamping it to the size keeps end + 1 from wrapping to 0,
    // which would leave rest unshortened and the loop endless.
    const std::size_t end = std::min(rest.find('&'), rest.size());
    const std::string_view pair = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || !names_a_credential(pair.substr(0, equals))) continue;
    const std::string_view value = pair.substr(equals + 1);
    // A reply may echo either spelling, so a%2Bb is kept as written and as a+b.
    add_secret(secrets, value);
    add_secret(secrets, percent_decoded(value));
  }
}

}  // namespace

std::vector<std::string> request_secrets(const HttpRequest& request) {
  std::vector<std::string> secrets;
  for (const auto& [name, value] : request.headers) {
    if (!names_a_credential(name)) continue;
    add_secret(secrets, value);
    const std::size_t blank = value.find(' ');
    // Bearer abc yields the whole value and also abc, for a reply that echoes the credential
    // without its scheme.
    if (blank != std::string::npos) add_secret(secrets, std::string_view(value).substr(blank + 1));
  }
  add_query_secrets(secrets, request.url);
  return secrets;
}

std::string redact_secrets(std::string text, const std::vector<std::string>& secrets) {
  std::vector<std::string> ordered = secrets;
  // A longer secret first, so that one containing another goes whole.
  std::ranges::sort(ordered, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : ordered) {
    text = replace_text(text, secret, kRedacted);
  }
  return text;
}

std::string body_excerpt(std::string_view body, std::size_t limit, bool more) {
  if (body.size() <= limit && !more) return std::string(body);
  // With limit 5 and a body of abcd, a two-byte character and f, byte 5 is a continuation byte, so
  // end drops to 4 and abcd is kept.
  std::size_t end = std::min(limit, body.size());
  // Back up over continuation bytes so no character is split.
  if (end < body.size()) {
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
  }
  std::string out(body.substr(0, end));
  out += "\u2026";
  return out;
}

}  // namespace travik::ai
