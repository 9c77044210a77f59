// What a typed source is: a link to read, or a topic to look up; and which
// links are Wikipedia articles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::app {

// True when the typed text is to be read as a link: an http(s) address, a
// host with a path, or a bare host ending in one of 29 well-known top-level
// domains ("example.com" is a link; "node.js", "3.5" and "e.g." are topics).
bool looks_like_url(std::string_view typed);

struct WikipediaArticle {
  std::string language;
  std::string title;
  bool operator==(const WikipediaArticle&) const = default;
};
// The language and title of an article address on `domain` (the domain
// itself or one of its sub-domains): "de.<domain>/wiki/Solar_System" is
// ("de", "Solar System"); www, m, mobile and the bare domain are "en".
std::optional<WikipediaArticle> wikipedia_link(std::string_view address, std::string_view domain);

// An article extract cut before its first trailing section ("See also",
// "References", ...) and trimmed; a heading at the very start is not cut.
std::string strip_trailing_sections(std::string_view extract);

}  // namespace travik::app
