/*
 * Pins the Wikipedia side of web sources and the texts around it. wikipedia_search_title picks a
 * title from a search answer, wikipedia_article_source turns an article answer into a source with
 * text, address and credit, and source_document_text joins credit and text. Failures are
 * WebSourceError values, which web_source_error_text puts into words. The answers are built or
 * written in place, so no request is sent.
 */
#include "app/shell/websources/logic/web_source.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace travik::app {
namespace {

// Builds an article answer in the shape the parser reads, a query object with a list of pages.
// Without a canonical address the key is left out altogether, not set to null.
std::string article_answer(const std::string& title, const std::string& extract, const char* canonical = nullptr) {
  nlohmann::json page{{"title", title}, {"extract", extract}};
  if (canonical) page["canonicalurl"] = canonical;
  // The explicit array keeps pages a list; bare braces around a single JSON value can be taken as
  // a copy of that value.
  return nlohmann::json{{"query", {{"pages", nlohmann::json::array({page})}}}}.dump();
}

// A missing version becomes 1, and the brackets appear when there is a domain or an email to put
// in them. Line breaks are removed and the rest of the setting is kept, so the header stays one
// line.
TEST(WebSource, TheUserAgentCarriesTheVersionAndAContact) {
  struct Case {
    const char* version;
    const char* domain;
    const char* email;
    const char* agent;
  };
  const Case cases[] = {
      {"0.1.0", "travik.example", "help@travik.example", "Travik/0.1.0 (https://travik.example; help@travik.example)"},
      {"0.1.0", "travik.example", "", "Travik/0.1.0 (https://travik.example)"},
      {"2.3", "", "help@travik.example", "Travik/2.3 (help@travik.example)"},
      {"", "", "", "Travik/1"},
      // Settings cannot break the header line.
      {"0.1.0", "travik.example\r\nX-Evil: 1", "", "Travik/0.1.0 (https://travik.exampleX-Evil: 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(web_user_agent(c.version, c.domain, c.email), c.agent) << c.agent;
}

TEST(WebSource, EveryFailureHasItsSentence) {
  using K = WebSourceErrorKind;
  // The error holds kind, detail and status. The detail goes into the sentence as it stands, so it
  // has to bring its own article, as in a PDF; the status shows up for Http.
  struct Case {
    WebSourceError error;
    const char* text;
  } cases[] = {
      {{K::UnsupportedContent, "a PDF", 0},
       "That link is a PDF, not a readable page. Paste an article or a Wikipedia link, or drop the file instead."},
      {{K::NoArticle, "red fox", 0},
       "Couldn't find a Wikipedia article for \u201cred fox\u201d. Try a more specific topic, or paste a link."},
      {{K::Http, "", 404}, "The site refused the request (HTTP 404). Try another link."},
      {{K::Network, "", 0}, "Couldn't reach that site. Check your connection and try again."},
      {{K::InvalidUrl, "", 0}, "That doesn't look like a web address. Paste a full link starting with https://."},
      {{K::TooLarge, "", 0}, "That page is too large to read. Try a more specific article."},
      {{K::NotEnoughText, "", 0},
       "Couldn't find enough readable text on that page. Try an article or a Wikipedia link."},
      {{K::Blocked, "", 0}, "That site blocks automated readers. Copy the text into a file, or try a Wikipedia link."},
      {{K::Offline, "", 0}, "You're offline. Connect to the internet to pull from the web."},
      {{K::Cancelled, "", 0}, "Cancelled."},
  };
  for (const auto& c : cases) EXPECT_EQ(web_source_error_text(c.error), c.text);
}

TEST(WebSource, TheSearchAnswersItsBestTitle) {
  EXPECT_EQ(wikipedia_search_title(R"({"query":{"search":[{"title":"Red fox"},{"title":"Fox"}]}})", "red fox"),
            "Red fox");
  // The error carries the searched topic, because the NoArticle sentence quotes it back.
  const WebSourceError none{WebSourceErrorKind::NoArticle, "red fox", 0};
  // An empty list, a title that is no string, an entry that is no object and a body that is no
  // JSON all count as no article found.
  for (const char* body : {R"({"query":{"search":[]}})", R"({"query":{"search":[{"title":3}]}})", "[]", "<html>",
                           R"({"query":{"search":[1]}})"}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(wikipedia_search_title(body, "red fox"), std::unexpected(none));
  }
}

TEST(WebSource, AnArticleBecomesAnAttributedSource) {
  // Exactly 200 characters, the least that is accepted; the test below shows 199 refused.
  const std::string body(200, 'x');
  const auto source = wikipedia_article_source(
      article_answer("Red fox", body + "\n== References ==\n[1] a book", "https://en.wikipedia.org/wiki/Red_fox"),
      "Red fox", "https://en.wikipedia.org/wiki/");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->text, body);
  EXPECT_EQ(source->url, "https://en.wikipedia.org/wiki/Red_fox");
  EXPECT_EQ(source->attribution,
            "Source: \u201cRed fox\u201d \u2014 Wikipedia, CC BY-SA 4.0. https://en.wikipedia.org/wiki/Red_fox");
  // The credit comes first, set off by a blank line, so it stays with the text wherever the
  // document goes.
  EXPECT_EQ(source_document_text(*source), source->attribution + "\n\n" + body);
  // No usable address in the answer: the article page of the edition.
  const auto built = wikipedia_article_source(article_answer("Arctic fox", body, "javascript:alert(1)"), "Arctic fox",
                                              "http://127.0.0.1:9/wiki/");
  ASSERT_TRUE(built);
  // A canonical address that is not a web address is ignored. The address is then the given base
  // plus the title with underscores for spaces, so Arctic fox ends in Arctic_fox.
  EXPECT_EQ(built->url, "http://127.0.0.1:9/wiki/Arctic_fox");
}

TEST(WebSource, ShortMissingOrMalformedArticlesAreRefused) {
  EXPECT_EQ(
      wikipedia_article_source(article_answer("Stub", std::string(199, 'y')), "Stub", "https://w/wiki/").error().kind,
      WebSourceErrorKind::NotEnoughText);
  const WebSourceError none{WebSourceErrorKind::NoArticle, "Gone", 0};
  // A page marked missing and one that merely lacks an extract give the same error as broken JSON.
  for (const std::string body :
       {std::string(R"({"query":{"pages":[{"title":"Gone","missing":true}]}})"),
        std::string(R"({"query":{"pages":[{"title":"Gone"}]}})"), std::string("null"), std::string(5000, '{')}) {
    SCOPED_TRACE(body.substr(0, 60));
    EXPECT_EQ(wikipedia_article_source(body, "Gone", "https://w/wiki/"), std::unexpected(none));
  }
}

}  // namespace
}  // namespace travik::app
