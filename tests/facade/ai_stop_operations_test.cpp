// The end of every model call at once, as the application asks for it when
// it quits: the calls under way (a batch generation, a streamed and a plain
// chat turn, a streamed explanation) close their connections and store
// nothing of their answers, and no later call reaches the model.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/facade/generation_worker.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::facade {
namespace {

using namespace std::chrono_literals;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Counts the callbacks of a streamed explanation.
class CallbackCount : public ExplainStreamCallback {
 public:
  void on_token(const std::string&) override { ++calls_; }
  void on_complete(std::uint32_t, std::uint32_t, std::int64_t) override { ++calls_; }
  void on_error(const std::string&) override { ++calls_; }
  int calls() const { return calls_.load(); }

 private:
  std::atomic<int> calls_{0};
};

class AiStopOperationsTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'What is ATP?', 'Energy');"
        "INSERT INTO ai_documents (id, user_id, filename, file_type, file_size, chunk_count) VALUES"
        " ('doc1', 'local', 'a.md', 'md', 20, 1), ('doc2', 'local', 'b.md', 'md', 20, 1);"
        "INSERT INTO ai_chunks (id, document_id, chunk_index, content) VALUES"
        " ('k1', 'doc1', 0, 'ATP is the energy currency.'), ('k2', 'doc2', 0, 'Mitochondria make ATP.');");
  }
  FfiAiProviderConfig local() const { return {"ollama", server_.base_url(), "", "llama3"}; }
  // The head and the start of a line, then nothing for longer than the test runs.
  void enqueue_stall() {
    auto reply = ScriptedReply::stream({R"({"model":"llama3","mess)"}, "application/x-ndjson");
    reply.ending = ScriptedReply::Ending::Stall;
    reply.stall = 20s;
    server_.enqueue(reply);
  }
  bool wait_for_requests(std::size_t n) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (server_.request_count() < n) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  LlmTestServer server_{8};
};

TEST_F(AiStopOperationsTest, EveryCallUnderWayEndsStoringNothingAndNoLaterCallReachesTheModel) {
  constexpr std::size_t kCalls = 4;
  for (std::size_t i = 0; i < kCalls; ++i) enqueue_stall();
  FfiResult<FfiBatchGenResult> batch = FfiBatchGenResult{};
  FfiResult<FfiChatMessage> streamed_turn = FfiChatMessage{};
  FfiResult<FfiChatMessage> plain_turn = FfiChatMessage{};
  FfiResult<void> explained;
  auto explanation = std::make_shared<CallbackCount>();
  std::vector<std::thread> calls;
  calls.emplace_back([&] {
    batch = db_->generate_cards_batch("local", {"doc1", "doc2"}, "d1", local(), FfiAiEffort::Balanced, "job").await();
  });
  calls.emplace_back([&] {
    streamed_turn =
        db_->send_chat_message_streamed("chat-1", "local", "Why ATP?", "", "", local(), FfiAiEffort::Balanced, "turn")
            .await();
  });
  calls.emplace_back([&] {
    plain_turn = db_->send_chat_message("chat-2", "local", "And ADP?", "", "", local(), FfiAiEffort::Balanced).await();
  });
  calls.emplace_back([&] { explained = db_->explain_card_stream("c1", "local", local(), explanation, "t").await(); });
  EXPECT_TRUE(wait_for_requests(kCalls)) << server_.request_count() << " of " << kCalls << " calls asked the model";

  const auto stopped_at = std::chrono::steady_clock::now();
  db_->stop_ai_calls();
  for (std::size_t i = 0; i < kCalls; ++i) {
    const auto closed_at = server_.wait_for_client_close(5s);
    EXPECT_TRUE(closed_at.has_value()) << "connection " << i << " stayed open";
    if (!closed_at) break;
    EXPECT_LT(*closed_at - stopped_at, 500ms);  // generous for loaded machines
  }
  for (auto& call : calls) call.join();  // the server's stall ends them when nothing else does

  ASSERT_FALSE(batch.has_value());
  EXPECT_EQ(batch.error().message(), kGenerationCancelled);
  EXPECT_FALSE(streamed_turn.has_value());
  EXPECT_FALSE(plain_turn.has_value());
  EXPECT_EQ(explanation->calls(), 0);
  // Neither the second source's drafts nor a reply nor a cached answer.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages WHERE role = 'assistant'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);

  // Later calls fail at once, before the model is asked.
  const auto later = std::chrono::steady_clock::now();
  EXPECT_FALSE(
      db_->generate_cards_from_document("doc2", "d1", "local", local(), FfiAiEffort::Balanced, "next").await());
  EXPECT_FALSE(
      db_->send_chat_message_streamed("chat-1", "local", "Again?", "", "", local(), FfiAiEffort::Balanced, "again")
          .await());
  EXPECT_FALSE(db_->send_chat_message("chat-2", "local", "Again?", "", "", local(), FfiAiEffort::Balanced).await());
  EXPECT_LT(std::chrono::steady_clock::now() - later, 2s);
  EXPECT_EQ(server_.request_count(), kCalls);
}

}  // namespace
}  // namespace travik::facade
