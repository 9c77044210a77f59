/*
 * Tests the gateway chat and image providers against a local scripted server. Replies are queued
 * before the call that uses them; afterwards the recorded requests show what was sent and in which
 * order. The tests follow a call from the token check through the request body to the parsed
 * answer, the stream items or the error text. The rest deal with time limits, cancelling and the
 * single retry with a renewed token. Because calls take replies from one queue, each test has to
 * queue them in the order of its calls.
 */
#include "core/ai/gateway_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/ai/gateway_image.h"
#include "tests/ai/provider_test_util.h"
#include "tests/ai/stream_test_util.h"

namespace travik::ai {
namespace {

using namespace testing;
using travik::testing::gateway_reply;
using travik::testing::split_every;
using travik::testing::sse_data;

class GatewayProviderTest : public ::testing::Test {
 protected:
  // The model comes from the config, but the provider named in the request body comes from the
  // GatewayProvider itself: "gateway" is set here, and "anthropic" is what the server receives.
  ProviderConfig config(std::optional<std::string> token = "jwt-token") const {
    ProviderConfig config =
        config_for(server_.base_url() + "/functions/v1/ai-gateway", std::move(token), "claude-sonnet-4-6");
    config.provider = "gateway";
    return config;
  }

  LlmTestServer server_;
  // The 1024 is the upper limit for max_tokens; the next two values are sent as intent and
  // reasoning_effort.
  GatewayProvider provider_{"anthropic", 1024, "explain", "balanced"};
};

TEST_F(GatewayProviderTest, MissingTokenSendsNothing) {
  for (const auto& token : {std::optional<std::string>(), std::optional<std::string>("")}) {
    EXPECT_EQ(error_of(provider_.chat(config(token), conversation())), kGatewayAuthMissing);
    EXPECT_EQ(error_of(provider_.chat_stream(config(token), conversation())), kGatewayAuthMissing);
  }
  // Four calls were refused, and none of them may have reached the server: the token is checked
  // before a request is made.
  EXPECT_EQ(server_.request_count(), 0u);
  // These two answer without a reachable gateway and without a token, so a success here says
  // nothing about the connection.
  EXPECT_TRUE(*provider_.health_check(config_for(kClosedPort)));
  EXPECT_TRUE(provider_.list_models(config_for(kClosedPort))->empty());
}

TEST_F(GatewayProviderTest, RequestBodyKeysInOrderAndTokenCap) {
  struct Case {
    std::optional<std::uint32_t> configured;
    // The smaller value wins: 300 stays 300, 4096 is cut to 1024, and with nothing configured the
    // provider's own 1024 is sent.
    int sent;
  } caps[] = {{300, 300}, {4096, 1024}, {std::nullopt, 1024}};
  for (const Case& c : caps) {
    server_.enqueue(ScriptedReply::json(200, gateway_reply("ok", "claude-sonnet-4-6")));
    ProviderConfig cfg = config();
    cfg.max_tokens = c.configured;
    ASSERT_TRUE(provider_.chat(cfg, conversation()).has_value());
    EXPECT_EQ(body_of(server_.last_request())["max_tokens"], c.sent);
  }
  server_.enqueue(ScriptedReply::json(200, gateway_reply("{}", "m")));
  ASSERT_TRUE(provider_.chat_json(config(), conversation()).has_value());
  server_.enqueue(ScriptedReply::stream({sse_data(R"({"type":"chunk","text":"x"})")}));
  auto stream = provider_.chat_stream(config(), conversation());
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  // The stream is read to its end before the recorded requests are examined.
  drain(**stream);

  // The order follows the calls above: 0 to 2 are the plain chats of the loop, 3 is chat_json and
  // 4 is the stream.
  const auto requests = server_.requests();
  const auto chat = body_of(requests[0]);
  // Vectors are compared, so the order of the keys counts as well as their presence. json_mode and
  // stream each go between temperature and intent.
  EXPECT_EQ(keys_of(chat), (std::vector<std::string>{"provider", "model", "messages", "max_tokens", "temperature",
                                                     "intent", "reasoning_effort"}));
  EXPECT_EQ(chat["provider"], "anthropic");
  EXPECT_EQ(chat["model"], "claude-sonnet-4-6");
  EXPECT_EQ(chat["temperature"], 0.5);
  EXPECT_EQ(chat["intent"], "explain");
  EXPECT_EQ(chat["reasoning_effort"], "balanced");
  EXPECT_EQ(chat["messages"][0], nlohmann::ordered_json::parse(R"({"role":"system","content":"Be brief."})"));
  EXPECT_EQ(chat["messages"][1],
            nlohmann::ordered_json::parse(R"({"role":"user","content":"Hi \u00e9","images":["aW1n"]})"));
  EXPECT_EQ(keys_of(body_of(requests[3])),
            (std::vector<std::string>{"provider", "model", "messages", "max_tokens", "temperature", "json_mode",
                                      "intent", "reasoning_effort"}));
  EXPECT_EQ(keys_of(body_of(requests[4])),
            (std::vector<std::string>{"provider", "model", "messages", "max_tokens", "temperature", "stream", "intent",
                                      "reasoning_effort"}));
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.target, "/functions/v1/ai-gateway");
    EXPECT_EQ(request.header("Authorization"), "Bearer jwt-token");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
  }
  EXPECT_EQ(requests[4].header("accept"), "text/event-stream");

  GatewayProvider no_effort{"openai", 4096, "chat", std::nullopt};
  server_.enqueue(ScriptedReply::json(200, gateway_reply("ok", "m")));
  ASSERT_TRUE(no_effort.chat(config(), conversation()).has_value());
  // Without an effort the key is left out altogether, not sent as null.
  EXPECT_FALSE(body_of(server_.last_request()).contains("reasoning_effort"));
}

TEST_F(GatewayProviderTest, AnswerParsingAndStatusTexts) {
  server_.enqueue(ScriptedReply::json(200, gateway_reply("the answer", "claude-sonnet-4-6")));
  EXPECT_EQ(*provider_.chat(config(), conversation()), (ChatResponse{"the answer", "claude-sonnet-4-6", "stop", 3}));
  // Surrounding spaces and the unknown key "extra" are accepted. The absent finish_reason becomes
  // an empty optional, and the negative cost is passed on unchanged.
  server_.enqueue(ScriptedReply::json(
      200,
      R"( {"response":"r","input_tokens":1,"output_tokens":2,"est_usd_cents":-4,"provider":"p","model":"m","extra":[1]} )"));
  EXPECT_EQ(*provider_.chat(config(), conversation()), (ChatResponse{"r", "m", std::nullopt, -4}));

  // Each body differs from a good answer in one point: a missing key, a fraction, a negative
  // count, text after the object, or a repeated key. All five must be refused, so the last value
  // of a repeated key doesn't quietly win.
  const char* broken[] = {
      R"({"response":"r","input_tokens":1,"output_tokens":2,"est_usd_cents":0,"provider":"p"})",  // no model
      R"({"response":"r","input_tokens":1.5,"output_tokens":2,"est_usd_cents":0,"provider":"p","model":"m"})",
      R"({"response":"r","input_tokens":-1,"output_tokens":2,"est_usd_cents":0,"provider":"p","model":"m"})",
      R"({"response":"r","input_tokens":1,"output_tokens":2,"est_usd_cents":0,"provider":"p","model":"m"} x)",
      R"({"response":"r","response":"s","input_tokens":1,"output_tokens":2,"est_usd_cents":0,"provider":"p","model":"m"})",
  };
  for (const char* body : broken) {
    server_.enqueue(ScriptedReply::json(200, body));
    EXPECT_TRUE(error_of(provider_.chat(config(), conversation())).starts_with("Gateway response parse error: "))
        << body;
  }
  // For a 401 the body is left out of the message; other statuses add their reason phrase and the
  // body. A refused stream is reported by chat_stream itself, not as an item.
  server_.enqueue(ScriptedReply::json(401, R"({"error":"expired"})"));
  EXPECT_EQ(error_of(provider_.chat(config(), conversation())), "Gateway auth failed (401)");
  server_.enqueue(ScriptedReply::text(500, "upstream down"));
  EXPECT_EQ(error_of(provider_.chat(config(), conversation())),
            "Gateway error 500 Internal Server Error: upstream down");
  server_.enqueue(ScriptedReply::text(429, "slow down"));
  EXPECT_EQ(error_of(provider_.chat_stream(config(), conversation())),
            "Gateway error 429 Too Many Requests: slow down");
  ProviderConfig unreachable = config();
  unreachable.base_url = kClosedPort;
  EXPECT_TRUE(error_of(provider_.chat(unreachable, conversation())).starts_with("Gateway network error: "));
  unreachable.base_url = "not a url";
  EXPECT_TRUE(error_of(provider_.chat(unreachable, conversation())).starts_with("Gateway network error: "));
  // Plain http to a host that isn't loopback is refused before the token goes out. The message
  // names scheme and host but not the path.
  unreachable.base_url = "http://203.0.113.5/functions/v1/ai-gateway";
  EXPECT_EQ(error_of(provider_.chat(unreachable, conversation())),
            "Gateway auth not sent: http://203.0.113.5 is neither https nor a loopback address");
}

TEST_F(GatewayProviderTest, StreamedChunksUsageAndErrors) {
  const std::string body =
      sse_data(R"({"type":"chunk","text":"Hola "})") + sse_data(R"({"type":"chunk","text":"\u00bfqu\u00e9?"})") +
      sse_data(R"({"type":"error","error":"upstream timeout"})") +
      sse_data(
          R"({"type":"usage","finish_reason":"stop","input_tokens":10,"output_tokens":4,"est_usd_cents":2,"model":"m"})");
  server_.enqueue(ScriptedReply::stream(split_every(body, 4)));
  auto stream = provider_.chat_stream(config(), conversation());
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  auto items = drain(**stream);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(joined_text(items), "Hola \xC2\xBFqu\xC3\xA9?");
  // An error event does not end the stream: the usage event behind it still arrives as the fourth
  // item.
  EXPECT_EQ(error_text(items[2]), "Gateway stream error: upstream timeout");
  StreamChunk usage;
  usage.finish_reason = "stop";
  usage.model = "m";
  usage.est_usd_cents = 2;
  usage.input_tokens = 10;
  usage.output_tokens = 4;
  EXPECT_EQ(std::get<StreamChunk>(items[3]), usage);
}

// A proxy in front of the gateway that fails with its own HTML page, or
// echoes the request, must not fill the error text with the page or the
// session token.
TEST_F(GatewayProviderTest, FailureTextsAreShortAndCarryNoToken) {
  server_.enqueue(ScriptedReply::text(502, "<html>" + std::string(1 << 20, ' ') + "</html>"));
  const std::string page = error_of(provider_.chat(config(), conversation()));
  // The excerpt is measured in bytes of the body. The tag <html> takes 6 of them, the rest are
  // spaces, and the ellipsis after it marks the cut.
  EXPECT_EQ(page, "Gateway error 502 Bad Gateway: <html>" + std::string(kErrorExcerptBytes - 6, ' ') + "\u2026");

  server_.enqueue(ScriptedReply::text(502, "echo: Authorization: Bearer jwt-token; token jwt-token"));
  // Behind Authorization the word Bearer disappears along with the token, and the token by itself
  // is replaced too.
  EXPECT_EQ(error_of(provider_.chat(config(), conversation())),
            "Gateway error 502 Bad Gateway: echo: Authorization: [redacted]; token [redacted]");
  server_.enqueue(ScriptedReply::text(503, "saw jwt-token"));
  EXPECT_EQ(error_of(provider_.chat_stream(config(), conversation())),
            "Gateway error 503 Service Unavailable: saw [redacted]");
}

// A gateway that stops sending ends the call, plain or streamed, at the
// silence limit (short here; the default is 60 seconds). Whether the limit
// strikes before or after the answer head depends on the machine's load,
// so either failure text is accepted as long as it names the timeout.
TEST_F(GatewayProviderTest, StalledGatewayEndsAtItsSilenceLimit) {
  HttpClientOptions options;
  options.total_deadline = std::chrono::milliseconds(1500);
  options.stream_idle_limit = std::chrono::milliseconds(1500);
  const GatewayProvider provider("anthropic", 1024, "explain", "balanced", HttpClient(options));

  ScriptedReply stalled = ScriptedReply::json(200, R"({"response":)");
  // The server sends the start of the JSON and then nothing more, without closing, so only a time
  // limit can end the call.
  stalled.ending = ScriptedReply::Ending::Stall;
  server_.enqueue(stalled);
  const std::string plain = error_of(provider.chat(config(), conversation()));
  EXPECT_TRUE(plain.starts_with("Gateway response parse error: ") || plain.starts_with("Gateway network error: "))
      << plain;
  EXPECT_NE(plain.find("timed out"), std::string::npos) << plain;

  ScriptedReply stalled_stream = ScriptedReply::stream({sse_data(R"({"type":"chunk","text":"Hola"})")});
  stalled_stream.ending = ScriptedReply::Ending::Stall;
  server_.enqueue(stalled_stream);
  auto stream = provider.chat_stream(config(), conversation());
  std::string last_error;
  // The limit may strike while the stream is being opened or later while it is read. In the first
  // case the error is the result of the call, in the second it is the last item.
  if (stream.has_value()) {
    auto items = drain(**stream);
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(items.empty());
    last_error = error_text(items.back());
    EXPECT_TRUE(last_error.starts_with("Gateway stream byte error: ")) << last_error;
  } else {
    last_error = error_of(stream);
    EXPECT_TRUE(last_error.starts_with("Gateway network error: ")) << last_error;
  }
  EXPECT_NE(last_error.find("timed out"), std::string::npos) << last_error;
}

// A plain gateway call has no total deadline: an answer that comes after
// the providers' request deadline (400 ms standing for 60 s) is read.
TEST_F(GatewayProviderTest, ASlowAnswerIsNotCutAtTheRequestDeadline) {
  HttpClientOptions options;
  options.total_deadline = std::chrono::milliseconds(400);
  options.stream_idle_limit = std::chrono::milliseconds(2000);
  const GatewayProvider provider("anthropic", 1024, "explain", "balanced", HttpClient(options));
  ScriptedReply slow = ScriptedReply::json(200, gateway_reply("late but whole", "claude"));
  // 900 ms lies past the 400 ms deadline and well inside the 2000 ms of permitted silence, so the
  // answer arrives only if the silence limit is the one that counts.
  slow.head_delay = std::chrono::milliseconds(900);
  server_.enqueue(slow);
  auto reply = provider.chat(config(), conversation());
  ASSERT_TRUE(reply.has_value()) << error_of(reply);
  EXPECT_EQ(reply->content, "late but whole");
}

TEST(GatewayResponse, DeepNestingIsRefusedBeforeParsing) {
  // About a million open brackets that are never closed. Parsing this by recursion could exhaust
  // the stack, and a parser would also complain about the missing end; the message about depth
  // shows that the nesting was checked first.
  const std::string deep = R"({"response":"r","extra":)" + std::string(1 << 20, '[');
  EXPECT_EQ(parse_gateway_response(deep).error(), "JSON nests deeper than 100 levels");
}

class GatewayImageTest : public ::testing::Test {
 protected:
  // Unlike the chat provider, which reads address, token and model from the config of each call,
  // this one receives them when it is built.
  GatewayImageProvider provider(std::string token = "jwt") const {
    return GatewayImageProvider(server_.base_url() + "/functions/v1/ai-gateway", std::move(token),
                                "black-forest-labs/FLUX-2-klein-9b");
  }
  // The image text is pasted into the JSON as it is, so escapes in it, such as \\n in a C++
  // literal, are resolved by the JSON parser and not here.
  static std::string answer(const std::string& image) {
    return R"({"image_base64":")" + image +
           R"(","mime":"image/png","est_usd_cents":7,"provider":"deepinfra","model":"f"})";
  }
  LlmTestServer server_;
};

TEST_F(GatewayImageTest, RequestAndDecodedAnswer) {
  server_.enqueue(ScriptedReply::json(200, answer("iVBORw0KGgo=")));
  auto image = provider().generate_image("a cell");
  ASSERT_TRUE(image.has_value()) << error_of(image);
  // Twelve base64 characters with one = stand for 3 * 3 - 1 = 8 bytes. The length is given
  // explicitly so that the comparison covers exactly those.
  EXPECT_EQ(image->bytes, std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(image->mime, "image/png");
  EXPECT_EQ(image->est_usd_cents, 7);
  const RecordedRequest request = server_.last_request();
  EXPECT_EQ(request.header("Authorization"), "Bearer jwt");
  // Compared as text, so the order of the keys and the absence of spaces are fixed as well.
  EXPECT_EQ(request.body,
            R"({"kind":"image","provider":"deepinfra","model":"black-forest-labs/FLUX-2-klein-9b","prompt":"a cell"})");

  server_.enqueue(ScriptedReply::json(200, answer("")));
  EXPECT_EQ(provider().generate_image("x")->bytes, "");
}

TEST_F(GatewayImageTest, FailureTexts) {
  EXPECT_EQ(error_of(provider("").generate_image("x")), kGatewayAuthMissing);
  EXPECT_EQ(server_.request_count(), 0u);
  // Three ways to be invalid: the padding is missing, a line break stands inside, or the last
  // character has bits left over. In "Ggp=" three characters carry 18 bits for 2 bytes; p is 41,
  // binary 101001, so the two spare bits are 01 instead of 00.
  for (const char* bad : {"iVBORw0KGgo", "iVBORw0K\\nGgo=", "iVBORw0KGgp="}) {
    server_.enqueue(ScriptedReply::json(200, answer(bad)));
    EXPECT_TRUE(error_of(provider().generate_image("x")).starts_with("Gateway image response was not valid base64: "))
        << bad;
  }
  // This answer lacks mime, so it fails while the JSON is read, before the picture is decoded, and
  // gets the message for parse errors.
  server_.enqueue(ScriptedReply::json(200, R"({"image_base64":"","est_usd_cents":1,"provider":"p","model":"m"})"));
  EXPECT_TRUE(error_of(provider().generate_image("x")).starts_with("Gateway response parse error: "));
  server_.enqueue(ScriptedReply::text(503, "busy"));
  EXPECT_EQ(error_of(provider().generate_image("x")), "Gateway error 503 Service Unavailable: busy");
  server_.enqueue(ScriptedReply::text(401, "expired"));
  EXPECT_EQ(error_of(provider().generate_image("x")), "Gateway auth failed (401)");
}

// A picture takes as long as the gateway keeps sending it: an answer
// dribbled out over about a second outlasts the providers' request deadline
// (300 ms standing for 60 s) and is read whole.
TEST_F(GatewayImageTest, APictureStillArrivingPastTheRequestDeadlineIsReadWhole) {
  HttpClientOptions options;
  options.total_deadline = std::chrono::milliseconds(300);
  options.stream_idle_limit = std::chrono::milliseconds(2000);
  const GatewayImageProvider slow_provider(server_.base_url() + "/functions/v1/ai-gateway", "jwt", "m",
                                           HttpClient(options));
  ScriptedReply dribbled = ScriptedReply::json(200, "");
  // Eleven pieces with pauses of 100 ms take about a second, over three times the 300 ms deadline,
  // yet no single gap comes near the silence limit of 2000 ms.
  dribbled.chunks = split_every(answer("iVBORw0KGgo="), 10);  // 11 pieces
  dribbled.pause = std::chrono::milliseconds(100);
  dribbled.streamed = true;
  server_.enqueue(dribbled);
  auto image = slow_provider.generate_image("a cell");
  ASSERT_TRUE(image.has_value()) << error_of(image);
  EXPECT_EQ(image->bytes, std::string("\x89PNG\r\n\x1a\n", 8));
}

// What does end a picture: the gateway's silence past the limit, or a stop
// (Cancel) while the gateway says nothing.
TEST_F(GatewayImageTest, SilenceOrAStopEndsAPicture) {
  struct Case {
    const char* what;
    std::chrono::milliseconds silence;
    bool stop_once_asked;
    std::string expected;
  } cases[] = {
      {"silent past the limit", std::chrono::milliseconds(800), false, "nothing received for 800 milliseconds"},
      {"stopped", std::chrono::milliseconds(60'000), true, "Gateway network error: Request cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a server of its own: the canceller waits for the count to leave 0, and with
    // a shared server the first case's request would let it stop too early.
    LlmTestServer server;
    ScriptedReply stalled = ScriptedReply::json(200, R"({"image_base64":")");
    stalled.ending = ScriptedReply::Ending::Stall;
    server.enqueue(stalled);
    HttpClientOptions options;
    // Shorter than the 800 ms of silence. As the expected error speaks of 800 milliseconds, this
    // deadline can't be what ended the call.
    options.total_deadline = std::chrono::milliseconds(300);
    options.stream_idle_limit = c.silence;
    auto stop = std::make_shared<StopSignal>();
    // The client and the canceller thread share this signal, so a stop from one thread reaches the
    // request running in the other.
    options.stop = stop;
    const GatewayImageProvider stalled_provider(server.base_url() + "/functions/v1/ai-gateway", "jwt", "m",
                                                HttpClient(options));
    // The stop waits until the server has seen the request. Stopping sooner would test a call
    // cancelled before it began, not one waiting for an answer.
    std::thread canceller([&] {
      if (!c.stop_once_asked) return;
      while (server.request_count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      stop->stop();
    });
    const std::string error = error_of(stalled_provider.generate_image("a cell"));
    // A std::thread that is still joinable when destroyed ends the program, and this one uses the
    // server and the signal by reference, so it has to finish before they go.
    canceller.join();
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// A token the gateway refuses is renewed once and the request sent once
// more: chat, stream and image alike. The second answer stands, so a
// renewed token refused again, or a refused renewal, fails as before.
TEST(GatewayRefusedToken, IsRenewedOnceAndTheRequestSentOnceMore) {
  enum class Exchange { chat, stream, image };
  struct Case {
    const char* name;
    std::optional<std::string> renewed;  // nothing: the renewal is refused
    int second_status;                   // 0: no second request
    std::string expected_error;
  } cases[] = {
      {"renewed", "new-jwt", 200, "<no error>"},
      {"renewed token refused too", "new-jwt", 401, kGatewayAuthFailed},
      {"renewal refused", std::nullopt, 0, kGatewayAuthFailed},
      {"renewal gives no token", "", 0, kGatewayAuthFailed},
  };
  // Every way of calling goes through every row, so chat, stream and image have to agree on when
  // they retry and which error they give.
  for (const Exchange exchange : {Exchange::chat, Exchange::stream, Exchange::image}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " / exchange " + std::to_string(static_cast<int>(exchange)));
      LlmTestServer server;
      const std::string url = server.base_url() + "/functions/v1/ai-gateway";
      std::vector<std::string> asked;
      // Stands for the app's sign-in. It notes the token it was asked to replace, then refuses or
      // hands out the one from the row.
      const TokenRenewal renew = [&](const std::string& refused) -> std::expected<std::string, std::string> {
        asked.push_back(refused);
        if (!c.renewed) return std::unexpected("signed out");
        return *c.renewed;
      };
      // The first request is refused in every row. What is queued after it depends on the row, and
      // where no second request is expected nothing more is queued.
      server.enqueue(ScriptedReply::json(401, R"({"error":"expired"})"));
      if (c.second_status == 401) server.enqueue(ScriptedReply::json(401, R"({"error":"expired"})"));
      if (c.second_status == 200) {
        if (exchange == Exchange::chat) server.enqueue(ScriptedReply::json(200, gateway_reply("ok", "m")));
        if (exchange == Exchange::stream)
          server.enqueue(ScriptedReply::stream({sse_data(R"({"type":"chunk","text":"ok"})")}));
        if (exchange == Exchange::image) {
          server.enqueue(ScriptedReply::json(
              200,
              R"({"image_base64":"aW1n","mime":"image/png","est_usd_cents":1,"provider":"deepinfra","model":"f"})"));
        }
      }

      std::string error;
      if (exchange == Exchange::image) {
        // The image provider holds the old token itself, while the chat provider below finds it in
        // the config; the renewal has to work for both.
        const GatewayImageProvider images(url, "jwt-token", "f", HttpClient(), renew);
        error = error_of(images.generate_image("a cell"));
      } else {
        const GatewayProvider gateway("anthropic", 1024, "explain", "balanced", HttpClient(), renew);
        ProviderConfig config = config_for(url, "jwt-token", "m");
        config.provider = "gateway";
        if (exchange == Exchange::chat) {
          error = error_of(gateway.chat(config, conversation()));
        } else {
          auto stream = gateway.chat_stream(config, conversation());
          // Only the opening of the stream is judged here. The retry happens before chat_stream
          // returns, so a refused token never shows up as an item.
          error = error_of(stream);
          if (stream) drain(**stream);
        }
      }
      EXPECT_EQ(error, c.expected_error);
      // One entry even when the second answer is a 401 as well, which rules out a loop of
      // renewals. The callback is given the refused token, not the new one.
      EXPECT_EQ(asked, std::vector<std::string>{"jwt-token"}) << "one renewal, of the refused token";
      const auto requests = server.requests();
      ASSERT_EQ(requests.size(), c.second_status == 0 ? 1u : 2u);
      EXPECT_EQ(requests[0].header("Authorization"), "Bearer jwt-token");
      if (requests.size() == 2) {
        EXPECT_EQ(requests[1].header("Authorization"), "Bearer new-jwt");
        // The retry changes the header alone; the body must go out again byte for byte.
        EXPECT_EQ(requests[1].body, requests[0].body);
      }
    }
  }
}

}  // namespace
}  // namespace travik::ai
