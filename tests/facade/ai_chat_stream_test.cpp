// The tutor chat's turn read as a stream from a local model server: a slow
// model that keeps writing is waited for, silence ends the turn, and a
// cancel stops it; a turn that did not end with an answer stores none.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/facade/explain_stream_task.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/silent_server.h"

namespace travik::facade {
namespace {

using namespace std::chrono_literals;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

std::string line(const std::string& content, bool done = false) {
  return R"({"model":"llama3","message":{"role":"assistant","content":")" + content + R"("},"done":)" +
         (done ? "true" : "false") + "}\n";
}

class AiChatStreamTest : public travik::testing::FacadeTest {
 protected:
  FfiAiProviderConfig local() const { return {"ollama", server_.base_url(), "", "llama3"}; }
  FfiResult<FfiChatMessage> ask(const std::string& token, ChatReplyLimits limits) {
    return db_
        ->send_chat_message_streamed("chat-1", "local", "Why ATP?", "", "", local(), FfiAiEffort::Balanced, token,
                                     limits)
        .await();
  }
  // The roles of the chat's stored messages, oldest first.
  std::vector<std::string> stored_roles() {
    std::vector<std::string> roles;
    auto stored = db_->get_chat_messages("chat-1", "local").await();
    if (stored) {
      for (const auto& message : *stored) roles.push_back(message.role);
    }
    return roles;
  }
  static ScriptedReply stalled_after_first_line() {
    auto reply = ScriptedReply::stream({line("ATP ")}, "application/x-ndjson");
    reply.ending = ScriptedReply::Ending::Stall;
    reply.stall = 8s;
    return reply;
  }

  LlmTestServer server_;
};

// Four parts 600 ms apart: 1.8 s in all, longer than the allowed silence.
TEST_F(AiChatStreamTest, ASlowModelThatKeepsWritingIsWaitedFor) {
  auto reply =
      ScriptedReply::stream({line("ATP "), line("stores "), line("energy."), line("", true)}, "application/x-ndjson");
  reply.pause = 600ms;
  server_.enqueue(reply);
  auto answered = ask("t1", {.silence = 1500ms, .total = 30s});
  ASSERT_TRUE(answered.has_value()) << answered.error().message();
  EXPECT_EQ(answered->content, "ATP stores energy.");
  EXPECT_EQ(answered->role, "assistant");
  EXPECT_EQ(stored_roles(), (std::vector<std::string>{"user", "assistant"}));
  EXPECT_NE(server_.last_request().body.find("\"stream\":true"), std::string::npos);
}

TEST_F(AiChatStreamTest, SilenceEndsTheTurnAndNoReplyIsStored) {
  server_.enqueue(stalled_after_first_line());
  const auto started = std::chrono::steady_clock::now();
  auto answered = ask("t1", {.silence = 500ms, .total = 30s, .local_silence = 500ms});
  ASSERT_FALSE(answered.has_value());
  EXPECT_NE(answered.error().message().find("timed out"), std::string::npos) << answered.error().message();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(stored_roles(), std::vector<std::string>{"user"});
}

TEST_F(AiChatStreamTest, ACancelStopsTheTurnAndNoReplyIsStored) {
  server_.enqueue(stalled_after_first_line());
  const auto started = std::chrono::steady_clock::now();
  std::thread canceller([&] {
    while (server_.request_count() == 0) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(db_->cancel_chat_reply("t1").await().has_value());
  });
  auto answered = ask("t1", {});
  canceller.join();
  ASSERT_FALSE(answered.has_value());
  EXPECT_NE(answered.error().message().find("Chat reply cancelled"), std::string::npos) << answered.error().message();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);  // did not wait for the stall
  EXPECT_EQ(stored_roles(), std::vector<std::string>{"user"});

  // A cancel that comes before its turn stops it before the model is asked.
  ASSERT_TRUE(db_->cancel_chat_reply("early").await().has_value());
  EXPECT_FALSE(ask("early", {}).has_value());
  EXPECT_EQ(server_.request_count(), 1u);
}

// A model that has not begun its answer (no head yet) is left at once too:
// the server sees the connection close soon after the cancel.
TEST_F(AiChatStreamTest, ACancelBeforeTheAnswerBeginsClosesTheConnection) {
  travik::testing::SilentServer silent;
  FfiResult<FfiChatMessage> answered = FfiChatMessage{};
  std::thread turn([&] {
    answered = db_->send_chat_message_streamed("chat-1", "local", "Why ATP?", "", "",
                                               {"ollama", silent.base_url(), "", "llama3"}, FfiAiEffort::Balanced, "t1",
                                               {.local_silence = 10s})
                   .await();
  });
  while (silent.connections() == 0) std::this_thread::sleep_for(10ms);
  const auto cancelled_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(db_->cancel_chat_reply("t1").await().has_value());
  const auto closed_at = silent.wait_for_client_close(5s);
  turn.join();
  ASSERT_TRUE(closed_at.has_value());
  EXPECT_LT(*closed_at - cancelled_at, 500ms);  // generous for loaded machines
  ASSERT_FALSE(answered.has_value());
  EXPECT_EQ(stored_roles(), std::vector<std::string>{"user"});
}

// A model that will not stop: 2 MiB in 1 KiB lines. The reply is cut where
// an explanation is, with a note that speaks of the reply, and it is
// stored cut, never whole.
TEST_F(AiChatStreamTest, ARunawayReplyIsCutAtTheExplanationCapAndStoredCut) {
  const std::string piece(1024, 'a');
  std::vector<std::string> body;
  for (int i = 0; i < 2048; ++i) body.push_back(line(piece));
  body.push_back(line("", true));
  server_.enqueue(ScriptedReply::stream(std::move(body), "application/x-ndjson"));
  auto answered = ask("t1", {});
  ASSERT_TRUE(answered.has_value()) << answered.error().message();
  const std::string expected =
      std::string(kExplanationTextCap, 'a') + "\n\n_(The reply was cut short here: it was longer than Travik shows.)_";
  EXPECT_EQ(answered->content.size(), expected.size());
  EXPECT_TRUE(answered->content == expected);
  auto stored = db_->get_chat_messages("chat-1", "local").await();
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ(stored->back().content.size(), expected.size());
  EXPECT_EQ(count("SELECT COALESCE(MAX(LENGTH(content)), 0) FROM ai_messages"),
            static_cast<std::int64_t>(expected.size()));
}

}  // namespace
}  // namespace travik::facade
