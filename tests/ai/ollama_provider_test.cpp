/*
 * Runs the Ollama provider against a scripted local HTTP server and checks both what it sends and
 * what it makes of the replies. A test queues its replies first, then calls the provider, then
 * inspects the recorded requests or the returned value. Streams are read line by line as JSON and
 * drained into text chunks, a final chunk or an error. The timing tests show that a local model's
 * call is ended by silence, not by total duration, and that a stalled stream can be cancelled from
 * another thread. The last test checks which provider names the factory accepts.
 */
#include "core/ai/ollama.h"

#include <gtest/gtest.h>

#include "core/ai/provider.h"
#include "tests/ai/provider_test_util.h"
#include "tests/ai/stream_test_util.h"

namespace travik::ai {
namespace {

using namespace testing;
using travik::testing::ollama_reply;
using travik::testing::openai_reply;
using travik::testing::split_at;
using travik::testing::split_every;
using travik::testing::stopped_server_url;

// A fresh server and provider are built for each test, so queued replies and recorded requests
// never carry over from one test to the next.
class OllamaProviderTest : public ::testing::Test {
 protected:
  LlmTestServer server_;
  OllamaProvider provider_{HttpClient()};
  std::vector<LlmMessage> messages_ = conversation();
};

TEST_F(OllamaProviderTest, RequestBodies) {
  // Three whole replies serve the three plain calls; the stream needs its own, with a newline to
  // end its JSON line. The replies must be queued in the order the calls are made.
  for (int i = 0; i < 3; ++i) server_.enqueue(ScriptedReply::json(200, ollama_reply("x", "llama3", "stop")));
  server_.enqueue(ScriptedReply::stream({ollama_reply("x", "llama3", "stop") + "\n"}, "application/x-ndjson"));
  ProviderConfig config = config_for(server_.base_url());
  ASSERT_TRUE(provider_.chat(config, messages_).has_value());
  ASSERT_TRUE(provider_.chat_json(config, messages_).has_value());
  // The limit is set after two calls on purpose: num_predict must be missing from the first two
  // bodies and present in the last two.
  config.max_tokens = 256;
  ASSERT_TRUE(provider_.chat(config, messages_).has_value());
  auto stream = provider_.chat_stream(config, messages_);
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  // Reading the stream to its end finishes the exchange before the recorded requests are
  // inspected.
  drain(**stream);

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 4u);
  const nlohmann::ordered_json messages = {{{"role", "system"}, {"content", "Be brief."}},
                                           {{"role", "user"}, {"content", "Hi \xC3\xA9"}},
                                           {{"role", "assistant"}, {"content", "Hello"}}};
  const nlohmann::ordered_json expected[] = {
      {{"model", "test-model"}, {"messages", messages}, {"stream", false}, {"options", {{"temperature", 0.5}}}},
      {{"model", "test-model"},
       {"messages", messages},
       {"stream", false},
       {"format", "json"},
       {"options", {{"temperature", 0.5}}}},
      {{"model", "test-model"},
       {"messages", messages},
       {"stream", false},
       {"options", {{"temperature", 0.5}, {"num_predict", 256}}}},
      {{"model", "test-model"},
       {"messages", messages},
       {"stream", true},
       {"options", {{"temperature", 0.5}, {"num_predict", 256}}}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].target, "/api/chat");
    EXPECT_EQ(body_of(requests[i]), expected[i]);
    EXPECT_FALSE(requests[i].header("Authorization").has_value());  // the key is never sent
  }
}

TEST_F(OllamaProviderTest, ReplyAndFailureTexts) {
  server_.enqueue(ScriptedReply::json(200, ollama_reply("answer", "llama3", "stop")));
  EXPECT_EQ(provider_.chat(config_for(server_.base_url()), messages_).value_or(ChatResponse{}),
            (ChatResponse{"answer", "llama3", "stop", 0, 9, 11}));  // with its token counts
  server_.enqueue(ScriptedReply::json(200, R"({"done":true})"));
  // A reply with no message still succeeds and gives an empty response. The fallback differs from
  // that empty value, so a failed call could not pass this check unnoticed.
  EXPECT_EQ(provider_.chat(config_for(server_.base_url()), messages_).value_or(ChatResponse{"x"}), ChatResponse{});

  server_.enqueue(ScriptedReply::text(500, "model crashed"));
  // An HTTP failure carries the status, its reason phrase and the server's body, so the server's
  // own explanation reaches the user.
  EXPECT_EQ(error_of(provider_.chat(config_for(server_.base_url()), messages_)),
            "Ollama error (500 Internal Server Error): model crashed");
  server_.enqueue(ScriptedReply::text(200, "{oops"));
  EXPECT_TRUE(error_of(provider_.chat(config_for(server_.base_url()), messages_))
                  .starts_with("Failed to parse Ollama response: "));
  server_.enqueue(ScriptedReply::text(404, "model not found"));
  // For a refused model the advice comes first, and the usual error text follows in brackets.
  EXPECT_EQ(error_of(provider_.chat_stream(config_for(server_.base_url()), messages_)),
            "The AI server refused the model. Choose one of the server's models in Settings. "
            "(Ollama stream error (404 Not Found): model not found)");
  // Plain and streamed calls keep separate prefixes, which tell the two apart when no connection
  // could be made.
  EXPECT_TRUE(error_of(provider_.chat(config_for(kClosedPort), messages_)).starts_with("Ollama request failed: "));
  EXPECT_TRUE(error_of(provider_.chat_stream(config_for(kClosedPort), messages_))
                  .starts_with("Ollama stream request failed: "));
}

TEST_F(OllamaProviderTest, ListModelsAndHealth) {
  // The entry without a name is skipped instead of failing the whole list.
  server_.enqueue(ScriptedReply::json(200, R"({"models":[{"name":"llama3"},{"size":1},{"name":"qwen3"}]})"));
  EXPECT_EQ(*provider_.list_models(config_for(server_.base_url())), (std::vector<std::string>{"llama3", "qwen3"}));
  EXPECT_EQ(server_.last_request().target, "/api/tags");
  EXPECT_EQ(server_.last_request().method, "GET");
  server_.enqueue(ScriptedReply::json(404, R"({"error":"not found"})"));
  // A 404 here keeps the plain error text: the advice about choosing a model belongs to the chat
  // stream.
  EXPECT_EQ(error_of(provider_.list_models(config_for(server_.base_url()))),
            R"(Ollama list models error (404 Not Found): {"error":"not found"})");
  server_.enqueue(ScriptedReply::json(200, R"({"tags":[]})"));
  // Valid JSON without a models array counts as an empty list, whereas a body that is not JSON is
  // an error.
  EXPECT_EQ(*provider_.list_models(config_for(server_.base_url())), std::vector<std::string>{});
  server_.enqueue(ScriptedReply::text(200, "<html>"));
  EXPECT_TRUE(error_of(provider_.list_models(config_for(server_.base_url())))
                  .starts_with("Failed to parse Ollama models response: "));
  EXPECT_TRUE(error_of(provider_.list_models(config_for(kClosedPort))).starts_with("Ollama list models failed: "));

  // An unreachable or busy server is a successful result holding false, not an error, which is why
  // the result can be dereferenced here.
  EXPECT_FALSE(*provider_.health_check(config_for(kClosedPort)));
  server_.enqueue(ScriptedReply::text(503, "busy"));
  EXPECT_FALSE(*provider_.health_check(config_for(server_.base_url())));
  server_.enqueue(ScriptedReply::json(200, "{}"));
  EXPECT_TRUE(*provider_.health_check(config_for(server_.base_url())));
}

TEST_F(OllamaProviderTest, StreamLinesSplitAcrossChunks) {
  const std::string body =
      "{\"message\":{\"content\":\"\xE2\x82\xAC 5\"},\"done\":false}\n"
      "{\"message\":{\"content\":\"\"},\"done\":true,\"done_reason\":\"length\",\"prompt_eval_count\":3,"
      "\"eval_count\":2}\n";
  // Cut inside the three-byte euro sign and in the middle of the second line.
  server_.enqueue(ScriptedReply::stream(split_at(body, {24, 25, 60}), "application/x-ndjson"));
  auto stream = provider_.chat_stream(config_for(server_.base_url()), messages_);
  ASSERT_TRUE(stream.has_value());
  auto items = drain(**stream);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("\xE2\x82\xAC 5"));
  // The closing line has empty text but still yields an item, because it brings the finish reason
  // and the token counts.
  StreamChunk final_item;
  final_item.finish_reason = "length";
  final_item.input_tokens = 3;
  final_item.output_tokens = 2;
  EXPECT_EQ(std::get<StreamChunk>(items[1]), final_item);
}

TEST_F(OllamaProviderTest, SilenceEndsAStalledStreamWithAByteErrorAfterItsText) {
  HttpClientOptions options;
  options.local_model_silence = std::chrono::milliseconds(1500);
  OllamaProvider provider{HttpClient(options)};
  ScriptedReply reply = ScriptedReply::stream({"{\"message\":{\"content\":\"early\"}}\n"}, "application/x-ndjson");
  // The server sends its one line and then goes quiet with the connection open, so nothing but the
  // silence limit can end the stream.
  reply.ending = ScriptedReply::Ending::Stall;
  server_.enqueue(reply);
  auto stream = provider.chat_stream(config_for(server_.base_url()), messages_);
  ASSERT_TRUE(stream.has_value());
  auto items = drain(**stream);
  ASSERT_EQ(items.size(), 2u);
  // Text received before the stall is delivered first; the error comes after it as the last item.
  EXPECT_EQ(std::get<StreamChunk>(items[0]), text("early"));
  EXPECT_TRUE(error_text(items[1]).starts_with("Ollama stream byte error: ")) << error_text(items[1]);
  EXPECT_NE(error_text(items[1]).find("The model on this computer stopped answering"), std::string::npos);
}

// The model on this computer may take minutes on a plain machine: no total
// deadline ends its call, only silence does. The same options end a network
// provider's call at its deadline. Times are scaled down: a deadline of
// 400 ms stands for the network's 60 s and a silence limit of 1.5 s for the
// local model's minutes.
TEST_F(OllamaProviderTest, OnlySilenceEndsALocalModelsCall) {
  HttpClientOptions options;
  options.total_deadline = std::chrono::milliseconds(400);
  options.stream_total_cap = std::chrono::milliseconds(400);
  options.local_model_silence = std::chrono::milliseconds(1500);
  const OllamaProvider local{HttpClient(options)};
  // Built from the same options as the local provider, so a different outcome must come from the
  // provider and not from the settings.
  const auto network = create_provider("openai", options);
  ASSERT_TRUE(network.has_value());
  const auto slow = [](std::string body) {
    ScriptedReply reply = ScriptedReply::json(200, std::move(body));
    reply.head_delay = std::chrono::milliseconds(900);  // past the deadline, within the silence limit
    return reply;
  };
  const auto trickled = [](std::string body) {
    ScriptedReply reply = ScriptedReply::json(200, "");
    // The piece size is just over a sixth of the body, which gives at most six pieces. A 120-byte
    // body is cut into 21-byte pieces, six in all, and the five gaps of 250 ms add up to 1250 ms:
    // past the 400 ms deadline, while no single gap nears the 1500 ms silence limit.
    reply.chunks = split_every(body, body.size() / 6 + 1);
    reply.streamed = true;
    reply.pause = std::chrono::milliseconds(250);  // well over the deadline in all, never silent for long
    return reply;
  };
  const ProviderConfig config = config_for(server_.base_url());

  server_.enqueue(slow(ollama_reply("late answer", "llama3", "stop")));
  EXPECT_EQ(local.chat_json(config, messages_).value_or(ChatResponse{}).content, "late answer");
  server_.enqueue(trickled(ollama_reply("slow answer", "llama3", "stop")));
  EXPECT_EQ(local.chat(config, messages_).value_or(ChatResponse{}).content, "slow answer");
  ScriptedReply late_stream =
      ScriptedReply::stream({ollama_reply("first token late", "llama3", "stop") + "\n"}, "application/x-ndjson");
  // The wait for the headers alone exceeds the stream's total cap, so that cap must not apply to
  // the local model either.
  late_stream.head_delay = std::chrono::milliseconds(900);
  server_.enqueue(late_stream);
  auto stream = local.chat_stream(config, messages_);
  ASSERT_TRUE(stream.has_value()) << error_of(stream);
  EXPECT_EQ(joined_text(drain(**stream)), "first token late");

  // The body has the shape the OpenAI provider reads, so the failure comes from the deadline and
  // not from a reply it cannot parse.
  server_.enqueue(slow(openai_reply("late answer", "gpt", "stop")));
  EXPECT_FALSE((*network)->chat(config, messages_).has_value());
}

TEST_F(OllamaProviderTest, ASilentLocalModelEndsWithItsOwnWords) {
  HttpClientOptions options;
  options.local_model_silence = std::chrono::milliseconds(600);
  const OllamaProvider local{HttpClient(options)};
  ScriptedReply silent = ScriptedReply::json(200, ollama_reply("too late", "llama3", "stop"));
  // The reply would come after 5 s and the silence limit is 600 ms. Returning within 4 s therefore
  // proves that the call gave up by itself instead of waiting for the reply.
  silent.head_delay = std::chrono::milliseconds(5000);
  server_.enqueue(silent);
  const auto start = std::chrono::steady_clock::now();
  const std::string error = error_of(local.chat_json(config_for(server_.base_url()), messages_));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
  EXPECT_TRUE(error.starts_with("Ollama request failed: The model on this computer stopped answering")) << error;

  // A server that is not running gets its own wording, distinct from one that accepted the call
  // and then fell silent.
  EXPECT_TRUE(error_of(local.chat(config_for(stopped_server_url()), messages_))
                  .starts_with("Ollama request failed: The local model server is not running."));
}

TEST_F(OllamaProviderTest, CancellingAStalledStreamReturnsPromptly) {
  ScriptedReply reply = ScriptedReply::stream({"{\"message\":{\"content\":\"a\"}}\n"}, "application/x-ndjson");
  reply.ending = ScriptedReply::Ending::Stall;
  server_.enqueue(reply);
  auto stream = provider_.chat_stream(config_for(server_.base_url()), messages_);
  ASSERT_TRUE(stream.has_value());
  // Takes the one line the server sends, so that the next read has nothing left to return and must
  // block.
  ASSERT_TRUE((*stream)->next().has_value());
  std::thread canceller([&] {
    // The pause gives the main thread time to enter the blocking read, so the cancel has to wake a
    // reader that is already waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (*stream)->cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  // Cancelling ends the stream with no further item, not even an error.
  EXPECT_FALSE((*stream)->next().has_value());
  // The thread uses the stream by reference, so it must be joined before the stream goes out of
  // scope.
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ProviderFactory, BuildsTheFourDirectProvidersByExactName) {
  for (const char* name : {"openai", "anthropic", "gemini", "ollama"}) {
    auto provider = create_provider(name);
    EXPECT_TRUE(provider.has_value()) << name;
  }
  // Names are not trimmed or changed in case, and the error quotes the name exactly as given,
  // which makes a stray space visible.
  for (const char* name : {"Ollama", "gateway", "", " openai"}) {
    auto provider = create_provider(name);
    ASSERT_FALSE(provider.has_value()) << name;
    EXPECT_EQ(provider.error(),
              TravikError::ai_provider(std::string("Unknown or unavailable AI provider: \"") + name + "\""));
  }
  auto ollama = create_provider("ollama");
  // Comparing the whole result shows that a closed port gives the value false and not an error.
  EXPECT_EQ((*ollama)->health_check(config_for(kClosedPort)), Result<bool>(false));
}

}  // namespace
}  // namespace travik::ai
