// Small text steps the web-source rules share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::app {

// Trimmed of Unicode white space and line breaks at both ends.
std::string trim_text(std::string_view text);
// Whether `text` is well-formed UTF-8.
bool valid_utf8(std::string_view text);
// The user-perceived characters (grapheme clusters) of UTF-8 text, counted
// up to `limit`.
int graphemes_up_to(std::string_view text, int limit);
// ASCII letters lowered; other bytes kept.
std::string lower_ascii(std::string_view text);
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);
// "%XX" sequences decoded; none when one is malformed or the result is not
// UTF-8.
std::optional<std::string> percent_decoded(std::string_view text);
// `text` split at `separator`, empty pieces kept.
std::vector<std::string> split_text(std::string_view text, char separator);

// An address taken apart the way the readers need it.
struct WebAddress {
  std::string scheme;  // lowered
  std::string host;    // lowered, without user and port
  std::string path;    // as written, "/" first when not empty
  std::string query;   // without "?"
};
// Parses "scheme://authority/path?query#fragment"; without "://" there is
// no scheme and no host, and the text up to "?" is the path.
std::optional<WebAddress> parse_web_address(std::string_view text);
// The value of the first query item named `name` (percent-decoded); none
// when absent or empty.
std::optional<std::string> query_item(std::string_view query, std::string_view name);

}  // namespace travik::app
