/*
 * Reads the bodies of Wikipedia API answers and words the outcomes for people; it sends nothing
 * and keeps no state. A search body yields a title, an extract body yields a WebSource, and
 * source_document_text() joins a source into one document. Both body readers parse with
 * parse_bounded_json() and then take their item through first_of(). A body that cannot be parsed
 * or lacks the expected fields ends as NoArticle, so callers see no separate parse failure.
 */
#include "app/shell/websources/logic/web_source.h"

#include <algorithm>
#include <memory>

#include "core/store/types/bounded_json.h"
#include "app/shell/websources/logic/json_member.h"
#include "app/shell/websources/logic/links.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

WebSourceError no_article(std::string_view what) { return {WebSourceErrorKind::NoArticle, std::string(what), 0}; }

// The first element of query.<list> when it is a non-empty array of objects.
const nlohmann::json* first_of(const nlohmann::json& document, const char* list) {
  const auto* query = json_member(document, "query");
  const auto* items = query ? json_member(*query, list) : nullptr;
  if (!items || !items->is_array() || items->empty()) return nullptr;
  // The whole list is checked although only its front is used: [{...}, 3] gives nullptr, because
  // one stray element marks the answer as malformed.
  for (const auto& item : *items) {
    if (!item.is_object()) return nullptr;
  }
  // This points into the caller's document, which has to outlive every use of the result.
  return &items->front();
}

}  // namespace

std::string web_source_error_text(const WebSourceError& error) {
  // There is no default case, so a compiler can warn when a new kind has no sentence. Cancelled
  // breaks out to the last return, which also gives the function a result for a value outside the
  // enum.
  switch (error.kind) {
    case WebSourceErrorKind::UnsupportedContent:
      return "That link is " + error.payload +
             ", not a readable page. Paste an article or a Wikipedia link, or drop the file instead.";
    case WebSourceErrorKind::NoArticle:
      return "Couldn't find a Wikipedia article for \u201c" + error.payload +
             "\u201d. Try a more specific topic, or paste a link.";
    case WebSourceErrorKind::Http:
      return "The site refused the request (HTTP " + std::to_string(error.status) + "). Try another link.";
    case WebSourceErrorKind::Network: return "Couldn't reach that site. Check your connection and try again.";
    case WebSourceErrorKind::InvalidUrl:
      return "That doesn't look like a web address. Paste a full link starting with https://.";
    case WebSourceErrorKind::TooLarge: return "That page is too large to read. Try a more specific article.";
    case WebSourceErrorKind::NotEnoughText:
      return "Couldn't find enough readable text on that page. Try an article or a Wikipedia link.";
    case WebSourceErrorKind::Blocked:
      return "That site blocks automated readers. Copy the text into a file, or try a Wikipedia link.";
    case WebSourceErrorKind::Offline: return "You're offline. Connect to the internet to pull from the web.";
    case WebSourceErrorKind::Cancelled: break;
  }
  return "Cancelled.";
}

std::string web_user_agent(std::string_view version, std::string_view web_domain, std::string_view support_email) {
  std::string agent = "Travik/" + std::string(version.empty() ? "1" : version);
  std::string contact;
  if (!web_domain.empty()) contact = "https://" + std::string(web_domain);
  if (!support_email.empty()) contact += (contact.empty() ? "" : "; ") + std::string(support_email);
  if (!contact.empty()) agent += " (" + contact + ")";
  // A header line holds no control characters, whatever the settings say.
  std::erase_if(agent, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return agent;
}

std::string wikipedia_api_address(std::string_view api_template, std::string_view language) {
  std::string address(api_template);
  // The 6 is the length of "{lang}" and must change with it. Only the first occurrence is
  // replaced, and a template without one comes back unchanged, so a fixed address works too.
  if (const auto at = address.find("{lang}"); at != std::string::npos) address.replace(at, 6, language);
  return address;
}

std::expected<std::string, WebSourceError> wikipedia_search_title(std::string_view body, std::string_view topic) {
  const auto document = parse_bounded_json(body);
  if (!document) return std::unexpected(no_article(topic));
  const auto* first = first_of(*document, "search");
  const auto* title = first ? json_member(*first, "title") : nullptr;
  // The error carries the topic, not the body, because its sentence quotes what was asked for.
  if (!title || !title->is_string()) return std::unexpected(no_article(topic));
  return title->get<std::string>();
}

std::expected<WebSource, WebSourceError> wikipedia_article_source(std::string_view body, std::string_view title,
                                                                  std::string_view article_base) {
  const auto document = parse_bounded_json(body);
  if (!document) return std::unexpected(no_article(title));
  const auto* page = first_of(*document, "pages");
  if (!page) return std::unexpected(no_article(title));
  // Only a boolean true counts as missing; a value of another type falls through to the title and
  // extract checks below.
  if (const auto* missing = json_member(*page, "missing"); missing && missing->is_boolean() && missing->get<bool>()) {
    return std::unexpected(no_article(title));
  }
  const auto* page_title = json_member(*page, "title");
  const auto* extract = json_member(*page, "extract");
  // get<std::string>() throws on a value of another type, so both types are settled here first.
  if (!page_title || !page_title->is_string() || !extract || !extract->is_string()) {
    return std::unexpected(no_article(title));
  }
  WebSource source;
  source.title = page_title->get<std::string>();
  // The cut comes before the count, so sections that are dropped cannot lift a short article over
  // the minimum.
  source.text = strip_trailing_sections(extract->get<std::string>());
  // Counting stops at the minimum, so a long article is not counted to its end. 199 characters
  // fail and 200 pass.
  if (graphemes_up_to(source.text, kMinWebTextCharacters) < kMinWebTextCharacters) {
    return std::unexpected(WebSourceError{WebSourceErrorKind::NotEnoughText, {}, 0});
  }
  const auto* canonical = json_member(*page, "canonicalurl");
  const auto parsed =
      canonical && canonical->is_string() ? parse_web_address(canonical->get<std::string>()) : std::nullopt;
  // The parsed form only vets the address; the source keeps the string as it was sent.
  if (parsed && !parsed->host.empty() && (parsed->scheme == "https" || parsed->scheme == "http")) {
    source.url = canonical->get<std::string>();
  } else {
    std::string path = source.title;
    std::replace(path.begin(), path.end(), ' ', '_');
    source.url = std::string(article_base) + path;
  }
  // Built last because it ends with the address chosen above.
  source.attribution = "Source: \u201c" + source.title + "\u201d \u2014 Wikipedia, CC BY-SA 4.0. " + source.url;
  return source;
}

std::string source_document_text(const WebSource& source) { return source.attribution + "\n\n" + source.text; }

}  // namespace travik::app
