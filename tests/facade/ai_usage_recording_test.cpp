// Every model call of the AI operations is counted as one cost event, with
// the server's token figures or an estimate, cost 0 on a free route, and
// answers from the response cache counted as cache hits; against a local
// Ollama stand-in, as a learner without an account uses it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using travik::testing::LlmTestServer;
using travik::testing::ollama_reply;
using travik::testing::ScriptedReply;

// The events as "provider/model/route/in/out/cents/hit", oldest first.
constexpr const char* kEvents =
    "SELECT group_concat(provider || '/' || model || '/' || route || '/' || input_tokens || '/' || output_tokens "
    "|| '/' || est_usd_cents || '/' || cache_hit, ' | ') FROM (SELECT * FROM ai_cost_events "
    "WHERE install_id = 'install-7' ORDER BY rowid)";

class NoCallbacks : public ExplainStreamCallback {
 public:
  void on_token(const std::string&) override {}
  void on_complete(std::uint32_t, std::uint32_t, std::int64_t) override {}
  void on_error(const std::string&) override {}
};

class AiUsageRecordingTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES"
        " ('c1', 'd1', 'What is ATP?', 'The energy currency');");
  }
  FfiAiProviderConfig local() const { return {"ollama", server_.base_url(), "", "llama3", "install-7"}; }

  LlmTestServer server_;
};

TEST_F(AiUsageRecordingTest, LocalCallsAreCountedWithTheServersTokensAndCacheHits) {
  // ollama_reply reports 9 prompt and 11 answer tokens.
  server_.enqueue(ScriptedReply::json(200, ollama_reply("Because.", "llama3:latest", "stop")));
  ASSERT_TRUE(db_->explain_card_personalized("c1", "local", local(), testing::kAiTestNow).await().has_value());
  // The same question again comes from the cache: no request, one hit.
  ASSERT_TRUE(db_->explain_card_personalized("c1", "local", local(), testing::kAiTestNow).await().has_value());
  EXPECT_EQ(server_.request_count(), 1u);
  EXPECT_EQ(text(kEvents), "ollama/llama3:latest/explain/9/11/0/0 | ollama/llama3:latest/explain/0/0/0/1");

  const auto month = text("SELECT substr(occurred_at, 1, 7) FROM ai_cost_events LIMIT 1");
  auto summary = db_->get_cost_summary("install-7", month).await();
  ASSERT_TRUE(summary.has_value()) << summary.error().message();
  EXPECT_EQ(summary->total_input_tokens, 9u);
  EXPECT_EQ(summary->total_output_tokens, 11u);
  EXPECT_EQ(summary->total_est_usd_cents, 0);
  EXPECT_EQ(summary->call_count, 2u);
  EXPECT_EQ(summary->cache_hit_count, 1u);
}

TEST_F(AiUsageRecordingTest, AServerThatReportsNoTokensIsEstimatedFromTheTexts) {
  // 20 bytes of answer: 5 tokens at four bytes a token.
  const std::string answer = "Twenty bytes answer.";
  ASSERT_EQ(answer.size(), 20u);
  const nlohmann::json reply = {
      {"model", "llama3"}, {"message", {{"role", "assistant"}, {"content", answer}}}, {"done", true}};
  server_.enqueue(ScriptedReply::json(200, reply.dump()));
  ASSERT_TRUE(db_->explain_card("c1", "local", local()).await().has_value());

  // The prompt's estimate, from what the server received.
  std::int64_t prompt_tokens = 0;
  const auto sent = nlohmann::json::parse(server_.last_request().body);
  for (const auto& message : sent["messages"]) {
    prompt_tokens += static_cast<std::int64_t>(message["content"].get<std::string>().size()) / 4;
  }
  EXPECT_GT(prompt_tokens, 0);
  EXPECT_EQ(text(kEvents), "ollama/llama3/explain/" + std::to_string(prompt_tokens) + "/5/0/0");
}

TEST_F(AiUsageRecordingTest, AStreamedAnswerIsCountedOnceWhenItEnds) {
  server_.enqueue(ScriptedReply::stream({R"({"message":{"content":"Hi "},"done":false})"
                                         "\n",
                                         R"({"message":{"content":"there"},"done":false})"
                                         "\n",
                                         R"({"done":true,"prompt_eval_count":40,"eval_count":2})"
                                         "\n"},
                                        "application/x-ndjson"));
  auto streamed = db_->explain_card_stream("c1", "local", local(), std::make_shared<NoCallbacks>(), "token-1").await();
  ASSERT_TRUE(streamed.has_value()) << streamed.error().message();
  EXPECT_EQ(text(kEvents), "ollama/llama3/explain/40/2/0/0");
}

TEST_F(AiUsageRecordingTest, AFailedCallIsNotCounted) {
  const FfiAiProviderConfig gone{"ollama", travik::testing::stopped_server_url(), "", "llama3", "install-7"};
  EXPECT_FALSE(db_->explain_card("c1", "local", gone).await().has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cost_events"), 0);
}

// A cost write that fails leaves the call as it was and is said on stderr.
TEST_F(AiUsageRecordingTest, AFailedCostWriteIsReported) {
  exec("CREATE TRIGGER no_costs BEFORE INSERT ON ai_cost_events BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
  server_.enqueue(ScriptedReply::json(200, ollama_reply("Because.", "llama3:latest", "stop")));
  ::testing::internal::CaptureStderr();
  const auto answer = db_->explain_card("c1", "local", local()).await();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(answer.has_value()) << answer.error().message();
  EXPECT_NE(said.find("AI usage of llama3:latest not recorded: "), std::string::npos) << said;
  EXPECT_NE(said.find("disk is full"), std::string::npos) << said;
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cost_events"), 0);
}

}  // namespace
}  // namespace travik::facade
