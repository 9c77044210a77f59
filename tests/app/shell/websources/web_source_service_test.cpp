/*
 * Fetches typed addresses through the web source service and checks the source or the error that
 * comes back. One scripted server plays an ordinary site and a second plays the Wikipedia API, so
 * a test can tell which of them was asked. The fixture makes the asynchronous fetch look like a
 * plain call by running the event loop until the callback fires. Replies are served in the order
 * queued, so a test sets them up before it fetches. Errors are compared as finished text, which
 * covers kind, status and detail at once.
 */
#include "app/shell/websources/web_source_service.h"

#include "app/shell/frame/work_pools.h"
#include "app/shell/websources/source_request.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <QTest>
#include <optional>

#include "tests/app/shell/qt_application.h"
#include "tests/support/llm_test_server.h"

namespace travik::app {
namespace {

using WebKind = WebSourceErrorKind;
using testing::LlmTestServer;
using testing::ScriptedReply;

// Gives exactly `length` characters, the last a full stop. The length must be at least 1, since 0
// would wrap around in the subtraction.
std::string prose(std::size_t length) { return std::string(length - 1, 'p') + "."; }

// What a fetch gave, for messages that say it.
std::string said(const SourceOutcome& outcome) {
  // The "source " prefix keeps a success from reading like an error text when a comparison fails.
  return outcome ? "source " + outcome->title : web_source_error_text(outcome.error());
}
std::string said(WebKind kind, int status = 0, std::string payload = {}) {
  // The error struct takes the detail before the status, the reverse of this function's
  // parameters.
  return web_source_error_text({kind, std::move(payload), status});
}

ScriptedReply page(std::string body, std::string type = "text/html; charset=utf-8") {
  ScriptedReply reply = ScriptedReply::text(200, std::move(body));
  reply.content_type = std::move(type);
  return reply;
}

// The location may be relative, such as /hop1, or a full address with its own scheme.
ScriptedReply redirect_to(const std::string& location) {
  ScriptedReply reply = ScriptedReply::text(302, "");
  reply.headers = {{"Location", location}};
  return reply;
}

class WebSourceServiceTest : public ::testing::Test {
 protected:
  WebSourceServiceTest() { app::test::ensure_qt_application(); }

  SourceOutcome fetch(const std::string& typed) {
    std::optional<SourceOutcome> outcome;
    service_.fetch(QString::fromStdString(typed), [&](SourceOutcome o) { outcome = std::move(o); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20'000));
    // If the wait ran out, the caller still gets an outcome: a Cancelled error, with the failed
    // EXPECT above already recorded.
    return outcome.value_or(std::unexpected(WebSourceError{WebKind::Cancelled, "no answer", 0}));
  }
  std::string address(const std::string& path) const { return server_.base_url() + path; }

  LlmTestServer server_;
  LlmTestServer wiki_;
  travik::app::WaitingPool pool_;
  // Article lookups go to the second server, while wikipedia.org is the domain whose links count
  // as articles. The service is given the pool's address, so the pool is declared before it and
  // destroyed after it.
  WebSourceService service_{{QString::fromStdString(wiki_.base_url() + "/w/api.php"), "wikipedia.org"}, &pool_};
};

// The 80-character paragraph inside the navigation must be dropped and the 240-character one kept.
// The attribution gives the title, the bare host and then the full address.
TEST_F(WebSourceServiceTest, APageIsReadAsItsReadableText) {
  server_.enqueue(page("<html><head><title>Red foxes</title></head><body><nav><p>" + prose(80) + "</p></nav><p>" +
                       prose(240) + "</p></body></html>"));
  const auto source = fetch(address("/foxes"));
  ASSERT_TRUE(source.has_value()) << web_source_error_text(source.error());
  EXPECT_EQ(source->title, "Red foxes");
  EXPECT_EQ(source->text, prose(240));
  EXPECT_EQ(source->attribution, "Source: \u201CRed foxes\u201D \u2014 127.0.0.1. " + address("/foxes"));
  const auto request = server_.last_request();
  EXPECT_EQ(request.header("Accept"), "text/html,application/xhtml+xml;q=0.9,text/plain;q=0.8");
  EXPECT_EQ(request.header("Accept-Language"), "en-US,en;q=0.8");
  EXPECT_TRUE(request.header("User-Agent").value_or("").starts_with("Travik/"));
}

TEST_F(WebSourceServiceTest, EveryRequestNamesWhoToContact) {
  const QString version = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion("4.5.6");
  set_web_source_contact("travik.example", "help@travik.example");
  server_.enqueue(page("<html><body><p>" + prose(240) + "</p></body></html>"));
  const auto source = fetch(address("/contact"));
  // The contact and the version belong to the whole process. Both are put back before the first
  // ASSERT, because a failing ASSERT leaves the test at once and later tests would then send this
  // User-Agent.
  set_web_source_contact({}, {});
  QCoreApplication::setApplicationVersion(version);
  ASSERT_TRUE(source.has_value()) << web_source_error_text(source.error());
  EXPECT_EQ(server_.last_request().header("User-Agent"), "Travik/4.5.6 (https://travik.example; help@travik.example)");
}

TEST_F(WebSourceServiceTest, TheCharacterSetOfTheAnswerIsHonoured) {
  // The byte E9 is é in ISO-8859-1 but not valid UTF-8 on its own, so the title comes out right
  // only if the header's character set is used.
  server_.enqueue(page("<title>Caf\xE9</title><p>" + prose(240) + "</p>", "text/html; charset=iso-8859-1"));
  const auto source = fetch(address("/cafe"));
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->title, "Caf\u00E9");
}

TEST_F(WebSourceServiceTest, BodiesAreCappedAt5MiB) {
  // The body is exactly at the limit, the full stop being its last byte, and is still accepted.
  // Plain text has no title element, so the title comes from the last part of the path.
  server_.enqueue(page(std::string(kMaxWebBodyBytes - 1, 'x') + ".", "text/plain"));
  EXPECT_EQ(said(fetch(address("/exactly"))), "source exactly");
  server_.enqueue(page(std::string(6 * 1024 * 1024, 'x'), "text/html"));
  EXPECT_EQ(said(fetch(address("/six"))), said(WebKind::TooLarge, 0, ""));
}

TEST_F(WebSourceServiceTest, RedirectsAreFollowedFiveTimesAtMost) {
  // Five redirects and then the page make six requests, and the source must carry the address of
  // the last hop, /hop5. The relative locations are resolved against the server's address.
  for (int i = 0; i < 5; ++i) server_.enqueue(redirect_to("/hop" + std::to_string(i + 1)));
  server_.enqueue(page("<p>" + prose(240) + "</p>"));
  const auto source = fetch(address("/start"));
  ASSERT_TRUE(source.has_value()) << said(source);
  EXPECT_EQ(source->url, address("/hop5"));

  for (int i = 0; i < 6; ++i) server_.enqueue(redirect_to("/again" + std::to_string(i + 1)));
  // The sixth redirect must end the fetch. This page is what following it would reach, so a limit
  // set too high would show up as a source instead of the Network error.
  server_.enqueue(page("<p>" + prose(240) + "</p>"));
  EXPECT_EQ(said(fetch(address("/loop"))), said(WebKind::Network, 0, ""));
}

// The typed address is fine and only the redirect leaves http, so the error is Network and not
// InvalidUrl.
TEST_F(WebSourceServiceTest, RedirectsOffTheWebAreRefused) {
  for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x"}) {
    server_.enqueue(redirect_to(target));
    EXPECT_EQ(said(fetch(address("/away"))), said(WebKind::Network, 0, "")) << target;
  }
}

TEST_F(WebSourceServiceTest, RefusalsAndOtherContentSayWhy) {
  server_.enqueue(ScriptedReply::text(404, "gone"));
  EXPECT_EQ(said(fetch(address("/missing"))), said(WebKind::Http, 404, ""));
  server_.enqueue(page("%PDF-1.4", "application/pdf"));
  EXPECT_EQ(said(fetch(address("/paper.pdf"))), said(WebKind::UnsupportedContent, 0, "a PDF"));
  EXPECT_EQ(said(fetch("localhost/page")), said(WebKind::InvalidUrl, 0, ""));
  // The two requests are the 404 and the PDF; the localhost address is turned down as invalid and
  // adds none.
  EXPECT_EQ(server_.request_count(), 2u);
}

TEST_F(WebSourceServiceTest, AHostThatRefusesTheConnectionIsNoAnswer) {
  std::string closed;
  {
    // This server lives only to the closing brace. Its address then belongs to a port where
    // nothing listens, so the connection is refused.
    LlmTestServer gone;
    closed = gone.base_url();
  }
  const std::string text = said(fetch(closed + "/page"));
  // Offline only when the system says the machine has no connection.
  EXPECT_TRUE(text == said(WebKind::Network) ||
              (current_reachability() == Reachability::Offline && text == said(WebKind::Offline)))
      << text;
}

// The title in the link is turned into an API query: Roter_Fuchs becomes "Roter Fuchs", sent as
// Roter%20Fuchs. The source's title is the one in the answer, Rotfuchs, and the ordinary server is
// never asked.
TEST_F(WebSourceServiceTest, AWikipediaLinkIsReadAsItsArticle) {
  wiki_.enqueue(ScriptedReply::json(200, R"({"query":{"pages":[{"title":"Rotfuchs","extract":")" + prose(240) +
                                             R"(","canonicalurl":"https://de.wikipedia.org/wiki/Rotfuchs"}]}})"));
  const auto source = fetch("de.wikipedia.org/wiki/Roter_Fuchs");
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->title, "Rotfuchs");
  EXPECT_NE(wiki_.last_request().target.find("titles=Roter%20Fuchs"), std::string::npos) << wiki_.last_request().target;
  EXPECT_EQ(server_.request_count(), 0u);
}

// The first two errors mean offline whatever the system reports. An unknown host or a refused
// connection means offline only when the system says Offline; Unknown is treated like Online. A
// failed TLS handshake stays Network even when the system says Offline, and an unknown protocol is
// blamed on the address.
TEST(TransportFailure, OfflineIsToldApartExplicitly) {
  struct Case {
    QNetworkReply::NetworkError error;
    Reachability reachability;
    WebKind kind;
  } cases[] = {
      {QNetworkReply::TemporaryNetworkFailureError, Reachability::Unknown, WebKind::Offline},
      {QNetworkReply::NetworkSessionFailedError, Reachability::Online, WebKind::Offline},
      {QNetworkReply::HostNotFoundError, Reachability::Offline, WebKind::Offline},
      {QNetworkReply::HostNotFoundError, Reachability::Online, WebKind::Network},
      {QNetworkReply::HostNotFoundError, Reachability::Unknown, WebKind::Network},
      {QNetworkReply::ConnectionRefusedError, Reachability::Offline, WebKind::Offline},
      {QNetworkReply::OperationCanceledError, Reachability::Unknown, WebKind::Network},
      {QNetworkReply::SslHandshakeFailedError, Reachability::Offline, WebKind::Network},
      {QNetworkReply::TooManyRedirectsError, Reachability::Unknown, WebKind::Network},
      {QNetworkReply::ProtocolUnknownError, Reachability::Unknown, WebKind::InvalidUrl},
  };
  for (const auto& c : cases) EXPECT_EQ(transport_failure(c.error, c.reachability), c.kind) << c.error;
}

}  // namespace
}  // namespace travik::app
