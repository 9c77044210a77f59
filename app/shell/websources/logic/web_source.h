// A text source read from the web, the failures of reading one, and the
// Wikipedia API's answers turned into sources.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace travik::app {

enum class WebSourceErrorKind {
  UnsupportedContent,  // payload: the content's kind ("a PDF")
  NoArticle,           // payload: the topic or title
  Http,                // status
  Network,
  InvalidUrl,
  TooLarge,
  NotEnoughText,
  Blocked,
  Offline,
  Cancelled,
};

struct WebSourceError {
  WebSourceErrorKind kind = WebSourceErrorKind::Network;
  std::string payload;
  int status = 0;
  bool operator==(const WebSourceError&) const = default;
};

// The sentence the learner reads for each failure.
std::string web_source_error_text(const WebSourceError& error);

// The User-Agent of every web-source request: "Travik/<version>" (version "1"
// when unknown) and, when there is one, a contact for the sites' operators:
// "Travik/0.1.0 (https://example.org; help@example.org)".
std::string web_user_agent(std::string_view version, std::string_view web_domain, std::string_view support_email);

struct WebSource {
  std::string title;
  std::string url;
  std::string text;
  std::string attribution;  // "Source: ..."
  bool operator==(const WebSource&) const = default;
};

// Readable text shorter than this is not a source.
inline constexpr int kMinWebTextCharacters = 200;
// Bodies of pages and API answers are read up to this size.
inline constexpr long long kMaxWebBodyBytes = 5'242'880;

// The API address of a language edition: `api_template` with "{lang}"
// replaced ("https://{lang}.wikipedia.org/w/api.php").
std::string wikipedia_api_address(std::string_view api_template, std::string_view language);
// The best-ranked title of a search answer; NoArticle(topic) otherwise.
std::expected<std::string, WebSourceError> wikipedia_search_title(std::string_view body, std::string_view topic);
// The article of an extract answer as a source: its trailing sections cut,
// at least 200 characters, its canonical address when that is an http(s)
// address, else `article_base` + the title with "_" for spaces.
std::expected<WebSource, WebSourceError> wikipedia_article_source(std::string_view body, std::string_view title,
                                                                  std::string_view article_base);
// The document a topic source becomes: the attribution, an empty line and
// the text; named after the title.
std::string source_document_text(const WebSource& source);

}  // namespace travik::app
