/*
 * Runs the OpenAI provider against a scripted local HTTP server, checking requests, replies,
 * failures and streams. Calls made without a key, or with a key bound for another machine over
 * plain HTTP, are refused before the key can leave. Replies with missing or odd fields are read
 * with defaults, while HTTP failures and bodies that are not JSON become errors with a prefix per
 * operation. Streams arrive as server-sent events and are turned into text, finish and usage
 * chunks, or end in an error when the connection breaks.
 */
#include "core/ai/openai.h"

#include <gtest/gtest.h>

#include "tests/ai/provider_test_util.h"
#include "tests/ai/stream_test_util.h"

namespace travik::ai {
namespace {

using namespace testing;
using travik::testing::openai_delta_event;
using travik::testing::openai_reply;
using travik::testing::split_every;
using travik::testing::sse_data;

// Replies are served from a queue, so a test must enqueue one for each call that is expected to
// reach the server.
class OpenAiProviderTest : public ::testing::Test {
 protected:
  LlmTestServer server_;
  OpenAiProvider provider_{HttpClient()};
  std::vector<LlmMessage> messages_ = conversation();
};

TEST_F(OpenAiProviderTest, RequestBodiesAndHeadersPerOperation) {
  server_.enqueue(ScriptedReply::json(200, openai_reply("a", "gpt-4o", "stop")));
  server_.enqueue(ScriptedReply::json(200, openai_reply("{}", "gpt-4o", "stop")));
  // One event without choices is enough here: the test looks at the request, and the stream just
  // has to open and end.
  server_.enqueue(ScriptedReply::stream({sse_data("{\"choices\":[]}")}));
  const ProviderConfig config = config_for(server_.base_url());
  ASSERT_TRUE(provider_.chat(config, messages_).has_value());
  ASSERT_TRUE(provider_.chat_json(config, messages_).has_value());
  auto stream = provider_.chat_stream(config, messages_);
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  drain(**stream);

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 3u);
  const nlohmann::ordered_json expected_messages = {{{"role", "system"}, {"content", "Be brief."}},
                                                    {{"role", "user"}, {"content", "Hi \xC3\xA9"}},
                                                    {{"role", "assistant"}, {"content", "Hello"}}};
  // The keys are listed in the order they must appear in the body. An unset token limit adds no
  // key, and streaming shows up as two extra keys instead of a false value in the plain calls.
  struct Case {
    std::vector<std::string> keys;
    bool streamed;
  } cases[] = {{{"model", "messages", "temperature"}, false},
               {{"model", "messages", "temperature", "response_format"}, false},
               {{"model", "messages", "temperature", "stream", "stream_options"}, true}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto body = body_of(requests[i]);
    EXPECT_EQ(requests[i].method, "POST");
    EXPECT_EQ(requests[i].target, "/v1/chat/completions");
    EXPECT_EQ(requests[i].header("Authorization"), "Bearer sk-test");
    // A missing header compares unequal to the text, so this one line demands the event-stream
    // header on the streamed call and its absence on the other two.
    EXPECT_EQ(requests[i].header("accept") == std::optional<std::string>("text/event-stream"), cases[i].streamed);
    EXPECT_EQ(keys_of(body), cases[i].keys);
    EXPECT_EQ(body["model"], "test-model");
    EXPECT_EQ(body["messages"], expected_messages);
    EXPECT_EQ(body["temperature"], 0.5);
  }
  EXPECT_EQ(body_of(requests[1])["response_format"], nlohmann::ordered_json({{"type", "json_object"}}));
  EXPECT_EQ(body_of(requests[2])["stream"], true);
  // OpenAI sends token counts for a stream only when asked, so without this option a streamed
  // answer would come without usage.
  EXPECT_EQ(body_of(requests[2])["stream_options"], nlohmann::ordered_json({{"include_usage", true}}));
}

TEST_F(OpenAiProviderTest, ReplyIsReadLeniently) {
  struct Case {
    std::string body;
    ChatResponse expected;
  } cases[] = {
      {openai_reply("answer", "gpt-4o", "stop"), {"answer", "gpt-4o", "stop", 0, 5, 7}},  // with its usage
      {R"({"model":"gpt-4o","choices":[]})", {"", "gpt-4o", std::nullopt, 0}},
      {R"({"model":"gpt-4o","choices":[{"message":{"content":null},"finish_reason":"tool_calls"}]})",
       {"", "gpt-4o", "tool_calls", 0}},
      {R"({"choices":"nope"})", {"", "", std::nullopt, 0}},
  };
  for (const Case& c : cases) {
    server_.enqueue(ScriptedReply::json(200, c.body));
    auto reply = provider_.chat(config_for(server_.base_url()), messages_);
    ASSERT_TRUE(reply.has_value()) << error_of(reply);
    EXPECT_EQ(*reply, c.expected) << c.body;
  }
}

TEST_F(OpenAiProviderTest, FailureTexts) {
  EXPECT_EQ(error_of(provider_.chat(config_for(server_.base_url(), std::nullopt), messages_)),
            "OpenAI API key is required");
  EXPECT_EQ(error_of(provider_.chat_stream(config_for(server_.base_url(), std::nullopt), messages_)),
            "OpenAI API key is required");
  EXPECT_EQ(error_of(provider_.list_models(config_for(server_.base_url(), std::nullopt))),
            "OpenAI API key is required");
  // The three calls without a key must fail before any connection is made.
  EXPECT_EQ(server_.request_count(), 0u);

  server_.enqueue(ScriptedReply::json(401, R"({"error":"bad key"})"));
  EXPECT_EQ(error_of(provider_.chat(config_for(server_.base_url()), messages_)),
            R"(OpenAI error (401 Unauthorized): {"error":"bad key"})");
  server_.enqueue(ScriptedReply::text(500, "boom"));
  // The prefix names the operation, so a failed stream can be told from a failed plain call with
  // the same status.
  EXPECT_EQ(error_of(provider_.chat_stream(config_for(server_.base_url()), messages_)),
            "OpenAI stream error (500 Internal Server Error): boom");
  // Status 200 is not enough: a body that is not JSON is an error, unlike the valid but incomplete
  // JSON that is accepted above.
  server_.enqueue(ScriptedReply::text(200, "not json"));
  EXPECT_TRUE(error_of(provider_.chat(config_for(server_.base_url()), messages_))
                  .starts_with("Failed to parse OpenAI response: "));
  EXPECT_TRUE(error_of(provider_.chat(config_for(kClosedPort), messages_)).starts_with("OpenAI request failed: "));
  EXPECT_TRUE(error_of(provider_.chat_stream(config_for(kClosedPort), messages_))
                  .starts_with("OpenAI stream request failed: "));
  EXPECT_TRUE(error_of(provider_.list_models(config_for(kClosedPort))).starts_with("OpenAI list models failed: "));
}

TEST_F(OpenAiProviderTest, BaseUrlIsUsedUnchanged) {
  // The path is appended as it stands, so a trailing slash gives a double slash and a base that
  // already ends in /v1 gives that part twice. Callers must pass the bare server address.
  for (const auto& [suffix, target] : {std::pair{"/", "//v1/chat/completions"}, {"/v1", "/v1/v1/chat/completions"}}) {
    server_.enqueue(ScriptedReply::json(200, openai_reply("a", "m", "stop")));
    ASSERT_TRUE(provider_.chat(config_for(server_.base_url() + suffix), messages_).has_value());
    EXPECT_EQ(server_.last_request().target, target);
  }
}

TEST_F(OpenAiProviderTest, KeyIsNotSentOverPlainHttpToAnotherMachine) {
  // The address comes from a block reserved for documentation. The scripted server also speaks
  // plain HTTP but is local, which is why the other tests may send their key to it.
  auto reply = provider_.chat(config_for("http://192.0.2.10:8080"), messages_);
  EXPECT_EQ(error_of(reply), "OpenAI API key not sent: http://192.0.2.10:8080 is neither https nor a loopback address");
  // The health check hides the reason and reports false, while listing models returns the refusal
  // as an error.
  EXPECT_FALSE(*provider_.health_check(config_for("http://192.0.2.10")));
  EXPECT_TRUE(error_of(provider_.list_models(config_for("http://192.0.2.10"))).starts_with("OpenAI API key not sent"));
}

TEST_F(OpenAiProviderTest, ListModelsKeepsGptIdsAndFailsOnARefusal) {
  server_.enqueue(ScriptedReply::json(
      200, R"({"data":[{"id":"gpt-4o"},{"id":"llama3"},{"id":"GPT-4o"},{"name":"x"},{"id":"gpt-5.4"}]})"));
  auto models = provider_.list_models(config_for(server_.base_url()));
  ASSERT_TRUE(models.has_value());
  EXPECT_EQ(*models, (std::vector<std::string>{"gpt-4o", "gpt-5.4"}));
  EXPECT_EQ(server_.last_request().method, "GET");
  EXPECT_EQ(server_.last_request().target, "/v1/models");

  server_.enqueue(ScriptedReply::json(401, R"({"error":{"message":"invalid key"}})"));
  EXPECT_EQ(error_of(provider_.list_models(config_for(server_.base_url()))),
            R"(OpenAI list models error (401 Unauthorized): {"error":{"message":"invalid key"}})");
  // A missing data array means no models and is not a failure, whereas the HTML page below is one.
  server_.enqueue(ScriptedReply::json(200, R"({"object":"list"})"));
  EXPECT_EQ(*provider_.list_models(config_for(server_.base_url())), std::vector<std::string>{});
  server_.enqueue(ScriptedReply::text(200, "<html>"));
  EXPECT_TRUE(error_of(provider_.list_models(config_for(server_.base_url())))
                  .starts_with("Failed to parse OpenAI models response: "));
}

TEST_F(OpenAiProviderTest, HealthCheck) {
  // Without a key the answer is false straight away, and the request count confirms that the
  // server was not asked.
  EXPECT_FALSE(*provider_.health_check(config_for(server_.base_url(), std::nullopt)));
  EXPECT_EQ(server_.request_count(), 0u);
  EXPECT_FALSE(*provider_.health_check(config_for(kClosedPort)));
  server_.enqueue(ScriptedReply::text(500, "down"));
  EXPECT_FALSE(*provider_.health_check(config_for(server_.base_url())));
  // An empty object is enough to pass, so the check does not depend on the content of the reply.
  server_.enqueue(ScriptedReply::json(200, "{}"));
  EXPECT_TRUE(*provider_.health_check(config_for(server_.base_url())));
  // The probe is a real chat request kept as small as possible: one short message and a limit of
  // one token, with no temperature and none of the fixture's conversation.
  EXPECT_EQ(body_of(server_.last_request()),
            nlohmann::ordered_json::parse(
                R"({"model":"test-model","messages":[{"role":"user","content":"hi"}],"max_tokens":1})"));
}

TEST_F(OpenAiProviderTest, StreamSplitAtAwkwardPlacesGivesTextAndUsage) {
  // The third event ends its lines with CR LF while the others use LF, so both must be accepted
  // within one stream.
  const std::string body = openai_delta_event("Gr\xC3\xBC\xC3\x9F") + openai_delta_event(" \xF0\x9F\x98\x80") +
                           "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\r\n\r\n" +
                           sse_data(R"({"choices":[],"usage":{"prompt_tokens":8,"completion_tokens":2}})") +
                           "data: [DONE]\n\n";
  // Chunks of three bytes cut through field names and line ends, and the four-byte emoji cannot
  // fit into one chunk, so it is certain to be split.
  server_.enqueue(ScriptedReply::stream(split_every(body, 3)));
  auto stream = provider_.chat_stream(config_for(server_.base_url()), messages_);
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  auto items = drain(**stream);
  // Two texts, the finish reason and the usage make four items; the closing DONE marker adds none.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(joined_text(items), "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
  EXPECT_EQ(std::get<StreamChunk>(items[2]).finish_reason, "stop");
  // The usage event has an empty choices array, so it must not be skipped for lack of text.
  EXPECT_EQ(std::get<StreamChunk>(items[3]).input_tokens, 8u);
  EXPECT_EQ(std::get<StreamChunk>(items[3]).output_tokens, 2u);
}

TEST_F(OpenAiProviderTest, ConnectionLostMidStreamEndsWithAByteError) {
  ScriptedReply reply = ScriptedReply::stream({openai_delta_event("partial")});
  // The server drops the connection after its first event, so the stream ends without a finish
  // reason or a DONE marker.
  reply.ending = ScriptedReply::Ending::Abort;
  server_.enqueue(reply);
  auto stream = provider_.chat_stream(config_for(server_.base_url()), messages_);
  ASSERT_TRUE(stream.has_value());
  auto items = drain(**stream);
  // The partial text is kept and the break is reported after it, so a cut-off answer cannot pass
  // for a complete one.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("partial"));
  EXPECT_TRUE(error_text(items[1]).starts_with("OpenAI stream byte error: ")) << error_text(items[1]);
}

}  // namespace
}  // namespace travik::ai
