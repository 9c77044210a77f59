/*
 * Sorts typed text into links and topics, recognises Wikipedia article addresses, and cuts the
 * closing sections off an article extract. The two address functions leave the split into host and
 * path to parse_web_address and take the host's labels from labels_of; the extract cutter stands
 * alone. Nothing is kept between calls.
 */
#include "app/shell/websources/logic/links.h"

#include <algorithm>
#include <array>

#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

constexpr std::array<std::string_view, 29> kKnownTopLevelDomains{
    "com",  "org", "edu", "gov", "io", "ai", "co", "uk", "de", "fr", "in", "ca", "au",  "app", "dev",
    "info", "me",  "us",  "eu",  "jp", "kr", "nl", "se", "ch", "es", "it", "br", "mil", "int"};

// Empty labels are dropped, so a host made of dots alone gives an empty list; callers check for
// that before taking back().
std::vector<std::string> labels_of(std::string_view host) {
  auto labels = split_text(host, '.');
  std::erase_if(labels, [](const std::string& label) { return label.empty(); });
  return labels;
}

}  // namespace

bool looks_like_url(std::string_view typed) {
  const std::string text = trim_text(typed);
  if (text.find(' ') != std::string::npos || text.find('\n') != std::string::npos) return false;
  const std::string lowered = lower_ascii(text);
  if (lowered.starts_with("http://") || lowered.starts_with("https://")) return true;
  const auto address = parse_web_address("https://" + text);
  if (!address || address->host.empty()) return false;
  // The dot must stand before the first slash: "a/b.c" is a topic, because its first piece "a" has
  // none.
  const std::string first_piece = text.substr(0, text.find('/'));
  if (first_piece.empty() || first_piece.find('.') == std::string::npos) return false;
  const std::string& host = address->host;
  if (host.front() == '.' || host.back() == '.') return false;
  // A path longer than "/" makes any dotted host a link: "node.js/docs" passes here, while
  // "node.js/" goes on to the domain list and fails on "js".
  if (text.find('/') != std::string::npos && address->path.size() >= 2) return true;
  const auto labels = labels_of(host);
  return !labels.empty() && std::find(kKnownTopLevelDomains.begin(), kKnownTopLevelDomains.end(), labels.back()) !=
                                kKnownTopLevelDomains.end();
}

std::optional<WikipediaArticle> wikipedia_link(std::string_view address_text, std::string_view domain) {
  const auto address = parse_web_address(address_text);
  if (!address || address->host.empty()) return std::nullopt;
  const std::string wiki_domain = lower_ascii(domain);
  const std::string& host = address->host;
  // The dot put before the domain keeps the match to whole labels: for "wikipedia.org",
  // "de.wikipedia.org" passes and "notwikipedia.org" does not.
  if (host != wiki_domain && !host.ends_with("." + wiki_domain)) return std::nullopt;
  const auto labels = labels_of(host);
  std::string language = "en";
  if (labels.size() >= 3 && labels.front() != "www" && labels.front() != "m" && labels.front() != "mobile") {
    language = labels.front();
  }
  // The path as a browser shows it (decoded once), then decoded once more
  // where that works.
  const std::string path = percent_decoded(address->path).value_or(address->path);
  if (!path.starts_with("/wiki/")) return std::nullopt;
  std::string title = path.substr(6);
  title = percent_decoded(title).value_or(title);
  // Done after the decoding, so an underscore written as "%5F" becomes a space too.
  std::replace(title.begin(), title.end(), '_', ' ');
  if (title.empty()) return std::nullopt;
  return WikipediaArticle{language, title};
}

std::string strip_trailing_sections(std::string_view extract) {
  static constexpr std::array<std::string_view, 7> kTrailing{
      "\n== See also ==",        "\n== References ==",   "\n== Notes ==",  "\n== External links ==",
      "\n== Further reading ==", "\n== Bibliography ==", "\n== Sources =="};
  std::size_t cut = extract.size();
  // The earliest heading wins whatever the order of the list: finds at 900 and 700 cut at 700.
  for (const auto heading : kTrailing) {
    const auto at = extract.find(heading, 1);
    if (at != std::string_view::npos) cut = std::min(cut, at);
  }
  return trim_text(extract.substr(0, cut));
}

}  // namespace travik::app
