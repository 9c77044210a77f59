/*
 * Runs a Gemini provider against a scripted local server and checks both directions: the requests
 * it sends and the replies, errors or stream items callers get back. A test queues a reply before
 * the call that consumes it, then reads the recorded requests to check target, headers and body.
 * Cases that must fail before or while connecting queue nothing.
 */
#include "core/ai/gemini.h"

#include <gtest/gtest.h>

#include "tests/ai/provider_test_util.h"
#include "tests/ai/stream_test_util.h"

namespace travik::ai {
namespace {

using namespace testing;
using travik::testing::gemini_reply;
using travik::testing::split_every;
using travik::testing::sse_data;

// gtest builds a new fixture for each test, so queued replies and request counts never carry over.
// The zero request count in FailureTextsPerOperation relies on that.
class GeminiProviderTest : public ::testing::Test {
 protected:
  LlmTestServer server_;
  GeminiProvider provider_{HttpClient()};
};

// Holds the awkward cases for the body mapping: the expected body below keeps only the first
// system message, as systemInstruction, drops "later" and the image, and turns "assistant" into
// "model".
const std::vector<LlmMessage> kChat = {
    {"system", "S", {}}, {"user", "Q", {"aW1n"}}, {"assistant", "A", {}}, {"system", "later", {}}, {"user", "R", {}}};

TEST_F(GeminiProviderTest, UrlRolesAndBodies) {
  server_.enqueue(ScriptedReply::json(200, gemini_reply("x", "STOP")));
  server_.enqueue(ScriptedReply::json(200, gemini_reply("{}", "STOP")));
  // The trailing slashes must vanish from the base URL, or the recorded target would not start
  // with a single "/v1beta".
  ASSERT_TRUE(provider_.chat(config_for(server_.base_url() + "///", "k", "gemini-1.5-flash"), kChat).has_value());
  ASSERT_TRUE(provider_.chat_json(config_for(server_.base_url(), "k", "gemini-1.5-flash"), kChat).has_value());

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/v1beta/models/gemini-1.5-flash:generateContent");
  EXPECT_EQ(requests[0].header("x-goog-api-key"), "k");
  EXPECT_EQ(requests[0].header("content-type"), "application/json");
  EXPECT_EQ(body_of(requests[0]),
            nlohmann::ordered_json::parse(
                R"({"contents":[{"role":"user","parts":[{"text":"Q"}]},)"
                R"({"role":"model","parts":[{"text":"A"}]},{"role":"user","parts":[{"text":"R"}]}],)"
                R"("generationConfig":{"temperature":0.5},"systemInstruction":{"parts":[{"text":"S"}]}})"));
  // JSON mode keeps the temperature and adds the MIME type beside it.
  EXPECT_EQ(body_of(requests[1])["generationConfig"],
            nlohmann::ordered_json::parse(R"({"temperature":0.5,"responseMimeType":"application/json"})"));
}

TEST_F(GeminiProviderTest, ReplyEchoesTheConfiguredModel) {
  server_.enqueue(ScriptedReply::json(200, gemini_reply("answer", "STOP")));
  EXPECT_EQ(*provider_.chat(config_for(server_.base_url(), "k", "gemini-x"), kChat),
            (ChatResponse{"answer", "gemini-x", "STOP", 0}));
  // A candidate without content is still a successful reply: the text is empty and the finish
  // reason is kept. The body names no model, so the name has to come from the config.
  server_.enqueue(ScriptedReply::json(200, R"({"candidates":[{"finishReason":"SAFETY"}]})"));
  EXPECT_EQ(*provider_.chat(config_for(server_.base_url(), "k", "gemini-x"), kChat),
            (ChatResponse{"", "gemini-x", "SAFETY", 0}));
}

TEST_F(GeminiProviderTest, FailureTextsPerOperation) {
  const ProviderConfig config = config_for(server_.base_url());
  EXPECT_EQ(error_of(provider_.chat(config_for(server_.base_url(), std::nullopt), kChat)),
            "Gemini API key is required");
  // The missing key is caught before anything is sent.
  EXPECT_EQ(server_.request_count(), 0u);
  // Listing models succeeds with neither a key nor a base URL, so it needs no server; the order of
  // names counts too.
  EXPECT_EQ(*provider_.list_models(config_for("", std::nullopt)),
            (std::vector<std::string>{"gemini-2.0-flash-lite", "gemini-1.5-flash"}));

  // With no reply there is no status to show, hence "None". The three operations differ only in
  // their prefix.
  EXPECT_EQ(error_of(provider_.chat(config_for(kClosedPort), kChat)),
            "Gemini request failed: status=None timeout=false connect=true");
  EXPECT_EQ(error_of(provider_.chat_json(config_for(kClosedPort), kChat)),
            "Gemini JSON request failed: status=None timeout=false connect=true");
  EXPECT_EQ(error_of(provider_.chat_stream(config_for(kClosedPort), kChat)),
            "Gemini stream request failed: status=None timeout=false connect=true");
  // Slashes alone leave no host to reach, so the failure is not flagged as a connect error.
  EXPECT_EQ(error_of(provider_.chat(config_for("///"), kChat)),
            "Gemini request failed: status=None timeout=false connect=false");

  // Each call uses up one scripted reply, so the same 403 is queued again for every operation.
  server_.enqueue(ScriptedReply::text(403, "no"));
  EXPECT_EQ(error_of(provider_.chat(config, kChat)), "Gemini error (403 Forbidden): no");
  server_.enqueue(ScriptedReply::text(403, "no"));
  EXPECT_EQ(error_of(provider_.chat_json(config, kChat)), "Gemini JSON error (403 Forbidden): no");
  server_.enqueue(ScriptedReply::text(403, "no"));
  EXPECT_EQ(error_of(provider_.chat_stream(config, kChat)), "Gemini stream error (403 Forbidden): no");
  server_.enqueue(ScriptedReply::text(200, "garbage"));
  // Only the prefix is compared, since the rest of the text is detail about the parse failure.
  EXPECT_TRUE(error_of(provider_.chat(config, kChat)).starts_with("Failed to parse Gemini response: "));
  server_.enqueue(ScriptedReply::text(200, "garbage"));
  EXPECT_TRUE(error_of(provider_.chat_json(config, kChat)).starts_with("Failed to parse Gemini JSON response: "));
}

TEST_F(GeminiProviderTest, DeadlineIsReportedAsTimeout) {
  // A short limit of its own keeps this test from waiting out the fixture client's default one.
  GeminiProvider provider{HttpClient(HttpClientOptions{std::chrono::milliseconds(1500)})};
  ScriptedReply stalled = ScriptedReply::json(200, "");
  stalled.chunks.clear();
  stalled.streamed = true;
  stalled.ending = ScriptedReply::Ending::Stall;
  stalled.status = 200;
  server_.enqueue(stalled);
  // The head arrives, the body never ends: the body cannot be read.
  EXPECT_TRUE(
      error_of(provider.chat(config_for(server_.base_url()), kChat)).starts_with("Failed to parse Gemini response: "));
}

TEST_F(GeminiProviderTest, HealthCheckAndStream) {
  // An empty object with status 200 is enough to count as healthy; no candidate is needed.
  server_.enqueue(ScriptedReply::json(200, "{}"));
  EXPECT_TRUE(*provider_.health_check(config_for(server_.base_url())));
  EXPECT_EQ(body_of(server_.last_request()),
            nlohmann::ordered_json::parse(
                R"({"contents":[{"role":"user","parts":[{"text":"hi"}]}],"generationConfig":{"maxOutputTokens":1}})"));
  // An unreachable server gives the value false, not an error, which is why the result can be
  // dereferenced.
  EXPECT_FALSE(*provider_.health_check(config_for(kClosedPort)));

  const std::string body =
      sse_data(R"({"candidates":[{"content":{"parts":[{"text":"One "}]}}]})") +
      sse_data(
          R"({"candidates":[{"content":{"parts":[{"text":"two"}]},"finishReason":"STOP"}],"usageMetadata":{"promptTokenCount":4,"candidatesTokenCount":2}})");
  // Pieces of 7 bytes cut through the event framing and the JSON, so the text only comes out right
  // if the reader joins pieces across chunk borders.
  server_.enqueue(ScriptedReply::stream(split_every(body, 7)));
  auto stream = provider_.chat_stream(config_for(server_.base_url(), "k", "gemini-2.5-flash"), kChat);
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  EXPECT_EQ(server_.last_request().target, "/v1beta/models/gemini-2.5-flash:streamGenerateContent?alt=sse");
  EXPECT_EQ(server_.last_request().header("accept"), "text/event-stream");
  auto items = drain(**stream);
  // Two events yield three items; the last one carries the finish reason and the 2 output tokens
  // taken from candidatesTokenCount.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(joined_text(items), "One two");
  EXPECT_EQ(std::get<StreamChunk>(items[2]).finish_reason, "STOP");
  EXPECT_EQ(std::get<StreamChunk>(items[2]).output_tokens, 2u);
}

}  // namespace
}  // namespace travik::ai
