/*
 * Pins the way from typed text to a readable web page. normalized_url makes the address,
 * content_type_parts splits the header, and page_source turns body, type, character set and
 * address into a titled, credited source or a WebSourceError. decoded_page_text and
 * redirect_allowed are tested on their own. The tests share no state; prose builds bodies of exact
 * length for the limits on text.
 */
#include "app/shell/websources/logic/web_page.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

using WebKind = WebSourceErrorKind;

// The full stop is counted in the length. The length must be at least 1, because 0 would wrap
// around in the subtraction.
std::string prose(std::size_t length) { return std::string(length - 1, 'p') + "."; }

// Text without a scheme gets https, while an existing web scheme is kept as typed, capitals
// included. A loopback address is accepted when its scheme is written out, but a bare localhost is
// not.
TEST(WebPage, TypedTextBecomesAnAddress) {
  struct Case {
    const char* typed;
    std::optional<std::string> address;
  } cases[] = {
      {" example.com/article ", "https://example.com/article"},
      {"HTTP://Example.com/A", "HTTP://Example.com/A"},
      {"http://127.0.0.1:8080/page", "http://127.0.0.1:8080/page"},
      {"localhost/page", std::nullopt},
      {"ftp://example.com/file", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(normalized_url(c.typed), c.address) << c.typed;
}

// The type must be checked before the text: a body of four characters would otherwise fail as
// NotEnoughText. The feed type also contains xml, so it has to be recognised before the general
// XML case.
TEST(WebPage, ContentThatIsNoPageIsNamed) {
  struct Case {
    const char* type;
    const char* phrase;
  } cases[] = {
      {"application/pdf", "a PDF"},
      {"image/png", "an image"},
      {"application/rss+xml", "a feed"},
      {"application/xml", "raw XML"},
      {"audio/mpeg", "a media file"},
      {"application/json", "raw data"},
      {"application/zip", "a application/zip file"},
  };
  for (const auto& c : cases) {
    const auto source = page_source({"body", c.type, "", "https://example.com/x"});
    EXPECT_EQ(source, std::unexpected(WebSourceError{WebKind::UnsupportedContent, c.phrase, 0})) << c.type;
  }
}

TEST(WebPage, AnHtmlPageIsItsReadableTextWithACredit) {
  const std::string body = "<title>Foxes</title><p>" + prose(250) + "</p>";
  const auto source = page_source({body, "text/html", "utf-8", "https://example.com/foxes"});
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->title, "Foxes");
  EXPECT_EQ(source->text, prose(250));
  EXPECT_EQ(source->url, "https://example.com/foxes");
  // The credit of an HTML page carries title, host and address, whereas a plain-text page is
  // credited by its address alone.
  EXPECT_EQ(source->attribution, "Source: \u201CFoxes\u201D \u2014 example.com. https://example.com/foxes");
  // No type is read as HTML; no title takes the host.
  const auto untitled = page_source({"<p>" + prose(250) + "</p>", "", "", "https://example.com/foxes"});
  ASSERT_TRUE(untitled.has_value());
  EXPECT_EQ(untitled->title, "example.com");
}

TEST(WebPage, APlainTextPageIsNamedAfterItsFile) {
  // The white space around the text is trimmed, and the title is the last part of the path.
  const auto source = page_source({"\n  " + prose(200) + "  \n", "text/plain", "", "https://example.com/a/notes.txt"});
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->title, "notes.txt");
  EXPECT_EQ(source->text, prose(200));
  EXPECT_EQ(source->attribution, "Source: https://example.com/a/notes.txt");
  // A plain-text page is never a bot wall.
  EXPECT_TRUE(page_source({"Just a moment... " + prose(200), "text/plain", "", "https://example.com/"}).has_value());
}

// The limit is 200 characters of readable text, full stop included: 199 fails and 200 passes. Bot
// walls are recognised by the title in any letter case, so the same words in a paragraph do no
// harm. Their bodies hold 300 characters, so that Blocked cannot be confused with a lack of text.
TEST(WebPage, TooLittleTextAndBotWallsAreRefused) {
  struct Case {
    std::string body;
    std::string type;
    std::optional<WebKind> failure;
  } cases[] = {
      {"<p>" + prose(199) + "</p>", "text/html", WebKind::NotEnoughText},
      {"<p>" + prose(200) + "</p>", "text/html", std::nullopt},
      {prose(199), "text/plain", WebKind::NotEnoughText},
      {"<title>Just a moment...</title><p>" + prose(300) + "</p>", "text/html", WebKind::Blocked},
      {"<title>ACCESS DENIED</title><p>" + prose(300) + "</p>", "text/html", WebKind::Blocked},
      {"<p>Just a moment " + prose(300) + "</p>", "text/html", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto source = page_source({c.body, c.type, "", "https://example.com/"});
    if (c.failure)
      EXPECT_EQ(source, std::unexpected(WebSourceError{*c.failure, "", 0})) << c.body.substr(0, 40);
    else
      EXPECT_TRUE(source.has_value()) << c.body.substr(0, 40);
  }
}

// An unknown character set is treated like a missing one, and UTF-8 is tried. Latin 1 comes last
// because it gives every byte a character and so cannot fail. The bytes 93 and 94 are curly quotes
// in windows-1252 but control characters in Latin 1.
TEST(WebPage, TheBodyDecodesInItsCharacterSetElseUtf8ElseLatin1) {
  struct Case {
    std::string body;
    const char* charset;
    const char* text;
  } cases[] = {
      {"caf\xE9", "iso-8859-1", "caf\u00E9"},
      {"\x93quoted\x94", "windows-1252", "\u201Cquoted\u201D"},
      {"caf\xC3\xA9", "", "caf\u00E9"},
      {"caf\xC3\xA9", "no-such-charset", "caf\u00E9"},
      // Not UTF-8 although it says so: read as ISO Latin 1.
      {"caf\xE9", "utf-8", "caf\u00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded_page_text(c.body, c.charset), c.text) << c.charset;
}

// The parameter name matches in any letter case and quotes are removed, but the value keeps its
// own capitals.
TEST(WebPage, ContentTypeHeadersGiveTypeAndCharacterSet) {
  using Parts = std::pair<std::string, std::string>;
  EXPECT_EQ(content_type_parts("text/html; charset=\"ISO-8859-1\""), (Parts{"text/html", "ISO-8859-1"}));
  EXPECT_EQ(content_type_parts("text/plain;Charset=utf-8;format=flowed"), (Parts{"text/plain", "utf-8"}));
  EXPECT_EQ(content_type_parts(" application/pdf "), (Parts{"application/pdf", ""}));
  EXPECT_EQ(content_type_parts(""), (Parts{"", ""}));
}

TEST(WebPage, RedirectsStayOnTheWebAndOutOfTheLocalNetwork) {
  struct Case {
    const char* from;
    const char* scheme;
    const char* to;
    bool allowed;
  } cases[] = {
      {"example.com", "https", "example.org", true},
      {"example.com", "http", "example.org", true},
      {"example.com", "file", "example.org", false},
      {"example.com", "ftp", "example.org", false},
      {"example.com", "https", "127.0.0.1", false},
      {"example.com", "http", "localhost", false},
      {"example.com", "http", "app.localhost", false},
      {"example.com", "http", "10.1.2.3", false},
      {"example.com", "http", "172.16.0.1", false},
      {"example.com", "http", "172.32.0.1", true},
      {"example.com", "http", "192.168.1.1", false},
      {"example.com", "http", "169.254.169.254", false},
      {"example.com", "http", "0.0.0.0", false},
      {"example.com", "http", "[::1]", false},
      {"example.com", "http", "[fe80::1]", false},
      {"example.com", "http", "[fd00::1]", false},
      {"example.com", "http", "[::ffff:127.0.0.1]", false},
      {"example.com", "http", "[2001:db8::1]", true},
      {"192.168.1.1", "http", "127.0.0.1", false},
      {"127.0.0.1", "http", "127.0.0.1", true},
      {"localhost", "http", "192.168.1.1", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redirect_allowed(c.from, c.scheme, c.to), c.allowed) << c.from << " -> " << c.scheme << "://" << c.to;
  }
}

}  // namespace
}  // namespace travik::app
