#include "core/ai/http_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/ai/http_status.h"
#include "core/ai/llm_types.h"
#include "core/ai/reply_error_text.h"
#include "tests/ai/provider_test_util.h"
#include "tests/support/silent_server.h"

namespace travik::ai {
namespace {

using testing::ScriptedReply;

TEST(HttpStatus, NumberAndReasonPhrase) {
  EXPECT_EQ(status_text(401), "401 Unauthorized");
  EXPECT_EQ(status_text(503), "503 Service Unavailable");
  EXPECT_EQ(status_text(429), "429 Too Many Requests");
  EXPECT_EQ(status_text(599), "599");
}

TEST(HttpClient, RefusesSchemesOtherThanHttp) {
  HttpClient client;
  auto response = client.send(HttpRequest{"GET", "file:///etc/passwd", {}, {}});
  ASSERT_FALSE(response.has_value());
  EXPECT_FALSE(response.error().connect);
  EXPECT_FALSE(client.send(HttpRequest{"GET", "not a url", {}, {}}).has_value());
}

// Replies are read only up to a limit: a 2xx body past it (whole, or all
// the chunks of a stream) stops the transfer with a clear error.
TEST(HttpClient, ReplyBodiesAreCapped) {
  testing::LlmTestServer server;
  HttpClientOptions options;
  options.body_limit = 4096;
  const HttpClient client(options);
  const HttpRequest request{"GET", server.base_url() + "/big", {}, {}};

  server.enqueue(ScriptedReply::json(200, std::string(4096, 'a')));
  auto at_limit = client.send(request);
  ASSERT_TRUE(at_limit.has_value());
  EXPECT_FALSE(at_limit->body_error.has_value());
  EXPECT_EQ(at_limit->body.size(), 4096u);

  server.enqueue(ScriptedReply::json(200, std::string(1 << 20, 'a')));
  auto over = client.send(request);
  ASSERT_TRUE(over.has_value());
  ASSERT_TRUE(over->body_error.has_value());
  EXPECT_EQ(over->body_error->text, "reply body exceeds 4096 bytes");
  EXPECT_TRUE(over->body.empty());

  server.enqueue(ScriptedReply::stream(travik::testing::split_every(std::string(1 << 20, 'a'), 1000)));
  auto opening = client.open_stream(request);
  ASSERT_TRUE(opening.has_value() && opening->body);
  std::size_t received = 0;
  std::vector<std::string> errors;
  for (BodyEvent event = opening->body->next(); event.kind != BodyEvent::Kind::End; event = opening->body->next()) {
    if (event.kind == BodyEvent::Kind::Bytes)
      received += event.data.size();
    else
      errors.push_back(event.data);
  }
  EXPECT_LE(received, 4096u);
  EXPECT_EQ(errors, std::vector<std::string>{"reply body exceeds 4096 bytes"});
}

// A failure's body becomes a short excerpt for the error text, and nothing
// the request carried as a credential survives in it, even when a proxy
// echoes the request back.
TEST(HttpClient, FailureBodiesAreShortExcerptsWithoutSecrets) {
  testing::LlmTestServer server;
  HttpClientOptions options;
  options.error_excerpt_bytes = 40;
  const HttpClient client(options);
  HttpRequest request{"POST", server.base_url() + "/v1?alt=sse&key=q%2Fsecret", {}, "{}"};
  request.headers = {{"Authorization", "Bearer jwt-secret"}, {"x-goog-api-key", "g-secret"}, {"accept", "text/plain"}};

  struct Case {
    const char* name;
    std::string body;
    std::string excerpt;
  } cases[] = {
      {"short page", "upstream down", "upstream down"},
      {"large page", "<html>" + std::string(1 << 20, 'x') + "</html>", "<html>" + std::string(34, 'x') + "\u2026"},
      {"cut inside a character", std::string(39, 'x') + "\xC3\xA9tail", std::string(39, 'x') + "\u2026"},
      {"echoed headers", "Authorization: Bearer jwt-secret\nx-goog-api-key: g-secret\n",
       "Authorization: [redacted]\nx-goog-api-key\u2026"},
      {"echoed query", "GET /v1?key=q/secret&key=q%2Fsecret", "GET /v1?key=[redacted]&key=[redacted]"},
      // Replaced before cutting: no part of the key shows at the cut.
      {"secret across the cut", std::string(35, '.') + "jwt-secret" + std::string(100, '.'),
       std::string(35, '.') + "[reda\u2026"},
  };
  for (const Case& c : cases) {
    server.enqueue(ScriptedReply::text(502, c.body));
    auto response = client.send(request);
    ASSERT_TRUE(response.has_value()) << c.name;
    EXPECT_EQ(response->status, 502);
    EXPECT_FALSE(response->body_error.has_value()) << c.name;
    EXPECT_EQ(response->body, c.excerpt) << c.name;

    server.enqueue(ScriptedReply::text(502, c.body));
    auto opening = client.open_stream(request);
    ASSERT_TRUE(opening.has_value()) << c.name;
    EXPECT_EQ(opening->error_body, c.excerpt) << c.name;
  }

  request.url = "not a url?token=t-secret";
  auto refused = client.send(request);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text, "builder error: invalid URL \"not a url?token=[redacted]\"");
}

TEST(HttpClient, EveryClientHasTheProvidersDeadlineUnlessGivenAnother) {
  // The gateway builds its clients with the default options; a stalled
  // gateway must not hang a call any longer than a direct provider would.
  const HttpClientOptions options = HttpClient().options();
  EXPECT_EQ(options.total_deadline, std::chrono::seconds(60));
  EXPECT_EQ(options.stream_idle_limit, std::chrono::seconds(60));
  EXPECT_GE(options.stream_total_cap, std::chrono::minutes(30));
}

struct StreamRead {
  std::string text;
  std::vector<std::string> errors;
  std::chrono::steady_clock::duration took{};
};

StreamRead read_stream(const HttpClient& client, const HttpRequest& request) {
  StreamRead read;
  const auto start = std::chrono::steady_clock::now();
  auto opening = client.open_stream(request);
  if (!opening.has_value()) {
    read.errors.push_back("no head: " + opening.error().text);
  } else if (opening->body) {
    for (BodyEvent event = opening->body->next(); event.kind != BodyEvent::Kind::End; event = opening->body->next()) {
      if (event.kind == BodyEvent::Kind::Bytes)
        read.text += event.data;
      else
        read.errors.push_back(event.data);
    }
  }
  read.took = std::chrono::steady_clock::now() - start;
  return read;
}

// A streamed answer lives as long as the server keeps sending: a slow local
// model that writes for longer than a plain request's deadline (and than the
// silence limit) is read to its end. Silence ends it, and so does the
// overall cap, each as a timeout after the text already received.
TEST(HttpClient, StreamsEndOnSilenceOrAtTheirCapNotAtThePlainDeadline) {
  using std::chrono::milliseconds;
  testing::LlmTestServer server;
  const HttpRequest request{"POST", server.base_url() + "/api/chat", {}, "{}"};
  const std::vector<std::string> trickle(12, "tok ");  // about 3 s in all
  std::string whole;
  for (const std::string& piece : trickle) whole += piece;

  struct Case {
    const char* name;
    milliseconds total_cap;
    ScriptedReply::Ending ending;
    std::size_t chunks_sent;
    bool cut;  // ends with a timeout error
  } cases[] = {
      {"trickles past the silence limit", milliseconds(30'000), ScriptedReply::Ending::Complete, 12, false},
      {"goes silent", milliseconds(30'000), ScriptedReply::Ending::Stall, 2, true},
      {"trickles past the cap", milliseconds(1'500), ScriptedReply::Ending::Complete, 12, true},
  };
  for (const Case& c : cases) {
    HttpClientOptions options;
    options.total_deadline = milliseconds(500);
    options.stream_idle_limit = milliseconds(1'000);
    options.stream_total_cap = c.total_cap;
    ScriptedReply reply = ScriptedReply::stream({trickle.begin(), trickle.begin() + c.chunks_sent});
    reply.pause = milliseconds(250);
    reply.ending = c.ending;
    reply.stall = milliseconds(20'000);
    server.enqueue(reply);

    const StreamRead read = read_stream(HttpClient(options), request);
    EXPECT_LT(read.took, std::chrono::seconds(10)) << c.name;
    if (!c.cut) {
      EXPECT_EQ(read.text, whole) << c.name;
      EXPECT_TRUE(read.errors.empty()) << c.name << ": " << (read.errors.empty() ? "" : read.errors[0]);
      continue;
    }
    EXPECT_TRUE(read.text.starts_with("tok tok ")) << c.name << ": " << read.text;
    ASSERT_EQ(read.errors.size(), 1u) << c.name;
    EXPECT_NE(read.errors[0].find("timed out"), std::string::npos) << c.name << ": " << read.errors[0];
  }
}

// The same slow answer asked for as a plain request still ends at the plain
// deadline, reported as a timeout.
TEST(HttpClient, PlainRequestsKeepTheirDeadline) {
  testing::LlmTestServer server;
  HttpClientOptions options;
  options.total_deadline = std::chrono::milliseconds(600);
  ScriptedReply reply = ScriptedReply::stream(std::vector<std::string>(12, "tok "));
  reply.pause = std::chrono::milliseconds(250);
  server.enqueue(reply);

  auto response = HttpClient(options).send(HttpRequest{"POST", server.base_url() + "/api/chat", {}, "{}"});
  ASSERT_TRUE(response.has_value());
  ASSERT_TRUE(response->body_error.has_value());
  EXPECT_TRUE(response->body_error->timeout) << response->body_error->text;
}

TEST(LlmMessage, JsonFormLeavesOutEmptyImages) {
  EXPECT_EQ(to_json(LlmMessage{"user", "hi", {}}).dump(), R"({"role":"user","content":"hi"})");
  EXPECT_EQ(to_json(LlmMessage{"user", "hi", {"a", "b"}}).dump(),
            R"({"role":"user","content":"hi","images":["a","b"]})");
  auto read = llm_message_from_json(nlohmann::json::parse(R"({"role":"assistant","content":"x","images":["i"]})"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, (LlmMessage{"assistant", "x", {"i"}}));
  EXPECT_FALSE(llm_message_from_json(nlohmann::json::parse(R"({"role":"user"})")).has_value());
}

}  // namespace
}  // namespace travik::ai

namespace travik::ai {
namespace {

// A stop ends a request under way, plain or streamed, also one whose server
// has not sent the answer's head: the server sees its client go within a
// short time of the stop (generous for loaded machines), and the call fails
// as cancelled rather than running to its limits. A call's own signal made
// under a wider one is stopped by either.
TEST(HttpClient, AStopClosesTheConnectionOfARequestUnderWay) {
  using std::chrono::milliseconds;
  testing::LlmTestServer answering;
  travik::testing::SilentServer silent;
  struct Case {
    const char* name;
    bool streamed;
    bool head_sent;       // else the silent server takes the request
    bool through_parent;  // the stop is the wider one's
  } cases[] = {
      {"plain, in its body", false, true, false},
      {"plain, before its head", false, false, false},
      {"streamed, in its body", true, true, false},
      {"streamed, before its head", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedReply stalled = c.streamed ? ScriptedReply::stream({R"({"message":)"}) : ScriptedReply::json(200, "{");
    stalled.ending = ScriptedReply::Ending::Stall;
    answering.enqueue(stalled);
    const std::size_t asked = c.head_sent ? answering.request_count() : silent.connections();
    auto wider = std::make_shared<StopSignal>();
    auto own = std::make_shared<StopSignal>(wider);
    HttpClientOptions options;
    options.stop = own;
    const HttpClient client(options);
    const std::string url = (c.head_sent ? answering.base_url() : silent.base_url()) + "/api/chat";
    std::optional<TransportError> failure;
    std::thread caller([&] {
      if (!c.streamed) {
        auto response = client.send(HttpRequest{"POST", url, {}, "{}"});
        failure = response ? response->body_error : response.error();
        return;
      }
      auto opening = client.open_stream(HttpRequest{"POST", url, {}, "{}"});
      if (!opening) {
        failure = opening.error();
        return;
      }
      for (BodyEvent event = opening->body->next(); event.kind != BodyEvent::Kind::End; event = opening->body->next()) {
        if (event.kind == BodyEvent::Kind::TransportError) failure = TransportError{event.data, false, false, true};
      }
    });
    const auto reached = [&] { return (c.head_sent ? answering.request_count() : silent.connections()) > asked; };
    while (!reached()) std::this_thread::sleep_for(milliseconds(5));
    std::this_thread::sleep_for(milliseconds(100));  // the answer head, if any, is on its way
    const auto stopped_at = std::chrono::steady_clock::now();
    (c.through_parent ? wider : own)->stop();
    const auto closed_at = c.head_sent ? answering.wait_for_client_close(std::chrono::seconds(5))
                                       : silent.wait_for_client_close(std::chrono::seconds(5));
    caller.join();
    ASSERT_TRUE(closed_at.has_value());
    EXPECT_LT(*closed_at - stopped_at, milliseconds(200));
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->cancelled);
    EXPECT_NE(failure->text.find("Request cancelled"), std::string::npos) << failure->text;

    // Stopped before it began: nothing is sent.
    const std::size_t sent = answering.request_count();
    EXPECT_TRUE(client.send(HttpRequest{"GET", answering.base_url() + "/x", {}, {}}).error().cancelled);
    EXPECT_TRUE(client.open_stream(HttpRequest{"GET", answering.base_url() + "/x", {}, {}}).error().cancelled);
    EXPECT_EQ(answering.request_count(), sent);
  }
}

}  // namespace
}  // namespace travik::ai
