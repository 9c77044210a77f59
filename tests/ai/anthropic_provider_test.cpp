/*
 * Runs the Anthropic provider against a scripted HTTP server and checks both directions: the
 * requests it builds and what it makes of the replies. Replies are queued before the calls that
 * use them, and the recorded requests are inspected afterwards. The tests cover system text and
 * JSON mode, content blocks, error wording, the health check and a streamed answer cut into small
 * pieces.
 */
#include "core/ai/anthropic.h"

#include <gtest/gtest.h>

#include "tests/ai/provider_test_util.h"
#include "tests/ai/stream_test_util.h"

namespace travik::ai {
namespace {

using namespace testing;
using travik::testing::anthropic_reply;
using travik::testing::split_every;
using travik::testing::sse_data;

// GoogleTest builds a new fixture for each test, so the reply queue and the request count start
// empty every time.
class AnthropicProviderTest : public ::testing::Test {
 protected:
  LlmTestServer server_;
  AnthropicProvider provider_{HttpClient()};
};

// Two system messages surround a user message that carries an extra item. The expected request
// keeps "A" as the system text and sends neither "B" nor the extra item.
const std::vector<LlmMessage> kSplitCase = {{"system", "A", {}}, {"user", "Q", {"aW1n"}}, {"system", "B", {}}};

TEST_F(AnthropicProviderTest, SystemSplitAndBodies) {
  // One reply for each of the three calls below.
  for (int i = 0; i < 3; ++i) server_.enqueue(ScriptedReply::json(200, anthropic_reply("ok", "claude", "end_turn")));
  ProviderConfig config = config_for(server_.base_url());
  ASSERT_TRUE(provider_.chat(config, kSplitCase).has_value());
  ASSERT_TRUE(provider_.chat_json(config, kSplitCase).has_value());
  // Set after the first two calls, so only the third request carries 1000; the first shows the
  // 4096 used when the config leaves the limit alone.
  config.max_tokens = 1000;
  const std::vector<LlmMessage> no_system = {{"user", "Q", {}}, {"assistant", "A", {}}};
  ASSERT_TRUE(provider_.chat_json(config, no_system).has_value());

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(body_of(requests[0]),
            nlohmann::ordered_json::parse(
                R"({"model":"test-model","messages":[{"role":"user","content":"Q"}],"max_tokens":4096,"system":"A"})"));
  // JSON mode adds its instruction to the system text after a blank line. The third request has no
  // system message, so there the instruction stands alone.
  EXPECT_EQ(body_of(requests[1])["system"], "A\n\nRespond with valid JSON only.");
  EXPECT_EQ(body_of(requests[2]),
            nlohmann::ordered_json::parse(R"({"model":"test-model","messages":[{"role":"user","content":"Q"},)"
                                          R"({"role":"assistant","content":"A"}],"max_tokens":1000,)"
                                          R"("system":"Respond with valid JSON only."})"));
  // These hold for plain and JSON mode alike, hence the loop over all three requests.
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.target, "/v1/messages");
    EXPECT_EQ(request.header("x-api-key"), "sk-test");
    EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_FALSE(body_of(request).contains("temperature"));
  }
}

// When the first block is not text the answer is empty, even though a later block holds "late";
// the model and the stop reason are still reported.
TEST_F(AnthropicProviderTest, ReplyReadsOnlyTheFirstContentBlock) {
  server_.enqueue(ScriptedReply::json(200, anthropic_reply("answer", "claude-x", "end_turn")));
  EXPECT_EQ(*provider_.chat(config_for(server_.base_url()), kSplitCase),
            (ChatResponse{"answer", "claude-x", "end_turn", 0}));
  server_.enqueue(ScriptedReply::json(
      200,
      R"({"model":"claude-x","content":[{"type":"tool_use","id":"t"},{"type":"text","text":"late"}],"stop_reason":"tool_use"})"));
  EXPECT_EQ(*provider_.chat(config_for(server_.base_url()), kSplitCase), (ChatResponse{"", "claude-x", "tool_use", 0}));
}

TEST_F(AnthropicProviderTest, FailureTextsAndFixedModels) {
  // A missing key is refused before anything is sent. Both chat calls return the error, while the
  // health check succeeds with the value false.
  EXPECT_EQ(error_of(provider_.chat(config_for(server_.base_url(), std::nullopt), kSplitCase)),
            "Anthropic API key is required");
  EXPECT_EQ(error_of(provider_.chat_stream(config_for(server_.base_url(), std::nullopt), kSplitCase)),
            "Anthropic API key is required");
  EXPECT_FALSE(*provider_.health_check(config_for(server_.base_url(), std::nullopt)));
  // Has to come before the first reply is queued and used, as it proves that none of the calls
  // above reached the server.
  EXPECT_EQ(server_.request_count(), 0u);
  // Works with an empty address and no key, because the list is fixed and not fetched.
  EXPECT_EQ(*provider_.list_models(config_for("", std::nullopt)),
            (std::vector<std::string>{"claude-sonnet-4-20250514", "claude-haiku-4-20250414"}));

  // The plain call names just the status number, while the stream call further down adds the
  // reason phrase, as in "401 Unauthorized".
  server_.enqueue(ScriptedReply::json(529, R"({"type":"error"})"));
  EXPECT_EQ(error_of(provider_.chat(config_for(server_.base_url()), kSplitCase)),
            R"(Anthropic error (529): {"type":"error"})");
  server_.enqueue(ScriptedReply::text(401, "denied"));
  EXPECT_EQ(error_of(provider_.chat_stream(config_for(server_.base_url()), kSplitCase)),
            "Anthropic stream error (401 Unauthorized): denied");
  // A success status with an empty body is reported as a parse failure. Only the prefix is
  // compared, because the rest of the text is the parser's own.
  server_.enqueue(ScriptedReply::text(200, ""));
  EXPECT_TRUE(error_of(provider_.chat_json(config_for(server_.base_url()), kSplitCase))
                  .starts_with("Failed to parse Anthropic response: "));
  // Nothing answers on this port, so these errors come from the connection and carry no status.
  EXPECT_TRUE(error_of(provider_.chat(config_for(kClosedPort), kSplitCase)).starts_with("Anthropic request failed: "));
  EXPECT_TRUE(error_of(provider_.chat_stream(config_for(kClosedPort), kSplitCase))
                  .starts_with("Anthropic stream request failed: "));

  // The base address and the path are joined as they stand, so a trailing slash shows up as a
  // double one in the target. The check itself is a real chat request for "hi", limited to one
  // token.
  server_.enqueue(ScriptedReply::json(200, "{}"));
  EXPECT_TRUE(*provider_.health_check(config_for(server_.base_url() + "/")));
  EXPECT_EQ(server_.last_request().target, "//v1/messages");
  EXPECT_EQ(body_of(server_.last_request()),
            nlohmann::ordered_json::parse(
                R"({"model":"test-model","messages":[{"role":"user","content":"hi"}],"max_tokens":1})"));
}

TEST_F(AnthropicProviderTest, StreamedAnswer) {
  // The input count comes with the opening event and the output count with the closing delta, so
  // the parser has to carry the first until the end. Some events have an `event:` line and some
  // only data; both forms must be read.
  const std::string body =
      "event: message_start\n" + sse_data(R"({"type":"message_start","message":{"usage":{"input_tokens":12}}})") +
      "event: content_block_delta\n" +
      sse_data(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"\u00e9t\u00e9"}})") +
      sse_data(R"({"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":30}})") +
      sse_data(R"({"type":"message_stop"})");
  server_.enqueue(ScriptedReply::stream(split_every(body, 5)));
  auto stream = provider_.chat_stream(config_for(server_.base_url()), kSplitCase);
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  EXPECT_EQ(server_.last_request().header("accept"), "text/event-stream");
  EXPECT_EQ(body_of(server_.last_request())["stream"], true);
  auto items = drain(**stream);
  // The opening and stop events yield no items of their own: one item holds the text, the other
  // the finish reason with both counts.
  ASSERT_EQ(items.size(), 2u);
  // The JSON escapes must come out as UTF-8, two bytes for each accented letter.
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(std::get<StreamChunk>(items[1]).finish_reason, "end_turn");
  EXPECT_EQ(std::get<StreamChunk>(items[1]).input_tokens, 12u);
  EXPECT_EQ(std::get<StreamChunk>(items[1]).output_tokens, 30u);
}

}  // namespace
}  // namespace travik::ai
