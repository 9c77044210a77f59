// Tutor chat turns against a local gateway stand-in: what the model is
// sent (history, study context), what is stored, and what is returned.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "core/ai/tutor_chat_prompts.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::facade {
namespace {

using travik::testing::gateway_reply;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Sends chat turns through the facade to a scripted local server and compares three views of each
// turn: the request body the server received, the returned reply, and the rows in the database. A
// turn stores the question, sends the system prompt followed by recent history that ends with that
// question, and stores the answer if one comes. Study context is added to the outgoing copy of the
// question only. Replies have to be queued before the turn starts, since awaiting it blocks the
// test.
class AiChatOperationsTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first because the inserts below go into its database.
    FacadeTest::SetUp();
    // Deck sizes are chosen for the context cases: "Biology" has five cards, so one current card
    // leaves four related ones, "Pair" leaves one and "Solo" none.
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology'), ('big', 'local', 'Big'),"
        " ('solo', 'local', 'Solo'), ('pair', 'local', 'Pair');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'What is ATP?', 'Energy'),"
        " ('c2', 'd1', 'Q2', 'A2'), ('c3', 'd1', 'Q3', 'A3'), ('c4', 'd1', 'Q4', 'A4'), ('c5', 'd1', 'Q5', 'A5'),"
        " ('alone', 'solo', 'Only', 'One'), ('p1', 'pair', 'P1', 'A'), ('p2', 'pair', 'P2', 'A');");
    // 25 cards are more than the ten that a deck's context quotes, so the summary has to report
    // both numbers.
    for (int i = 0; i < 25; ++i)
      exec(fmt::format(
          "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('b{0}', 'big', 'Front {0}', 'B')", i));
  }
  FfiAiProviderConfig gateway() const { return {"gateway", server_.base_url(), "jwt", ""}; }
  // The scripted answer repeats the message, which ties a stored reply to its own question. Empty
  // type and id mean a turn without study context.
  FfiResult<FfiChatMessage> send(const std::string& message, const std::string& type = "", const std::string& id = "",
                                 const std::string& chat = "chat-1") {
    server_.enqueue(ScriptedReply::json(200, gateway_reply("Reply to " + message, "claude")));
    return db_->send_chat_message(chat, "local", message, type, id, gateway(), FfiAiEffort::Thinking).await();
  }
  nlohmann::json last_messages() const { return nlohmann::json::parse(server_.last_request().body)["messages"]; }

  LlmTestServer server_;
};

TEST_F(AiChatOperationsTest, AFirstMessageMakesTheChatAndTheReplyIsReturnedAsStored) {
  auto reply = send("Hello");
  ASSERT_TRUE(reply.has_value()) << reply.error().message();
  auto body = nlohmann::json::parse(server_.last_request().body);
  EXPECT_EQ(body["intent"], "chat");
  EXPECT_EQ(body["reasoning_effort"], "thinking");
  // Just the system prompt and the question: a new chat has nothing older to send.
  ASSERT_EQ(body["messages"].size(), 2u);
  EXPECT_EQ(body["messages"][0]["content"], std::string(ai::tutor_system_prompt()));
  EXPECT_EQ(body["messages"][1]["content"], "Hello");
  // The history count includes the question itself, so it is 1 rather than 0 on the first turn.
  EXPECT_EQ(reply->history_message_count, 1);
  EXPECT_EQ(reply->est_usd_cents, 3);
  EXPECT_EQ(text("SELECT title FROM ai_chats WHERE id = 'chat-1'"), "New Chat");

  auto stored = db_->get_chat_messages("chat-1", "local").await();
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 2u);
  const auto& row = stored->back();
  // The history count and the cost of 3 cents belong to the returned reply only; read back from
  // the database, the same message has 0 for both.
  EXPECT_EQ(row, (FfiChatMessage{reply->id, "assistant", "Reply to Hello", reply->created_at, 0, "", 0}));
}

TEST_F(AiChatOperationsTest, TheStudyContextGoesInFrontOfTheNewestMessageAndIsNeverStored) {
  struct Case {
    const char* type;
    const char* id;
    std::string summary;
    std::vector<std::string> present;
  };
  // The last two cases get no context, because the type is case-sensitive and an empty id names no
  // card. Their turns are still answered, with an empty summary.
  const Case cases[] = {
      {"card",
       "c1",
       "Current card + 4 related cards from \"Biology\"",
       {"Study context - current card:\nFront: What is ATP?\nBack: Energy", "[Card #1]\nFront: Q2",
        "[Card #4]\nFront: Q5"}},
      {"card", "p1", "Current card + 1 related card from \"Pair\"", {"[Card #1]\nFront: P2"}},
      {"card", "alone", "Current card + 0 related cards from \"Solo\"", {"Front: Only"}},
      {"deck",
       "big",
       "Deck \"Big\" (10 of 25 cards)",
       {"Study context - Deck \"Big\":\n- Front 0\n- Front 1", "- Front 9"}},
      {"Card", "c1", "", {}},
      {"card", "", "", {}},
  };
  // The counter gives each case a chat of its own, so no earlier question appears as history.
  int turn = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.id);
    const std::string message = "Question " + std::to_string(++turn);
    auto reply = send(message, c.type, c.id, "chat-" + std::to_string(turn));
    ASSERT_TRUE(reply.has_value()) << reply.error().message();
    EXPECT_EQ(reply->context_summary, c.summary);
    const std::string sent = last_messages().back()["content"];
    for (const auto& part : c.present) EXPECT_NE(sent.find(part), std::string::npos) << sent;
    if (c.present.empty()) {
      EXPECT_EQ(sent, message);
    } else {
      EXPECT_EQ(sent.rfind("Study context", 0), 0u) << sent;  // the wrapped context comes first
      EXPECT_NE(sent.find("<<DATA_"), std::string::npos);
      // The question comes last, after a blank line. "Question 1" is 10 bytes, so the last 12
      // bytes are compared, the two extra being the line breaks.
      EXPECT_EQ(sent.substr(sent.size() - message.size() - 2), "\n\n" + message);
    }
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_messages WHERE content LIKE '%Study context%'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'big'"), 25);
  EXPECT_EQ(last_messages().back()["content"].get<std::string>().find("Front 10"), std::string::npos);
}

TEST_F(AiChatOperationsTest, TheNewestTwentyMessagesGoAsHistory) {
  exec("INSERT INTO ai_chats (id, user_id, title) VALUES ('long', 'local', 'New Chat')");
  for (int i = 0; i < 30; ++i) {
    // The index is also the seconds of created_at, padded to two digits, so the messages run in
    // time order from 10:00:00 to 10:00:29.
    exec(
        fmt::format("INSERT INTO ai_messages (id, chat_id, role, content, created_at) VALUES "
                    "('m{0}', 'long', '{1}', 'old {0}', '2026-01-01 10:00:{0:02}')",
                    i, i % 2 == 0 ? "user" : "assistant"));
  }
  auto reply = send("newest", "", "", "long");
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->history_message_count, 20);
  auto messages = last_messages();
  // The system prompt is sent on top of the 20 history messages, which makes 21.
  ASSERT_EQ(messages.size(), 21u);
  // The new question takes one of the 20 places, leaving 19 for the old messages: 11 to 29.
  EXPECT_EQ(messages[1]["content"], "old 11");
  EXPECT_EQ(messages.back()["content"], "newest");
}

TEST_F(AiChatOperationsTest, AFailedTurnKeepsTheQuestionForTheNextOne) {
  server_.enqueue(ScriptedReply::text(500, "upstream down"));
  auto failed =
      db_->send_chat_message("chat-1", "local", "First try", "", "", gateway(), FfiAiEffort::Balanced).await();
  ASSERT_FALSE(failed.has_value());
  // rfind with position 0 matches only at the start, so this checks the prefix of the message and
  // not the text after it.
  EXPECT_EQ(failed.error().message().rfind("AI provider: ", 0), 0u) << failed.error().message();

  auto reply = send("Second try");
  ASSERT_TRUE(reply.has_value());
  // Both questions count although the first was never answered; with the system prompt the request
  // then holds three messages.
  EXPECT_EQ(reply->history_message_count, 2);
  auto messages = last_messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1]["content"], "First try");
}

TEST_F(AiChatOperationsTest, AnotherUsersChatIsNotFound) {
  // An unknown chat id would create a chat. This one exists under another user, so the turn must
  // neither join it nor make a new one.
  exec("INSERT INTO ai_chats (id, user_id, title) VALUES ('theirs', 'cloud-user', 'New Chat')");
  auto reply = db_->send_chat_message("theirs", "local", "Hi", "", "", gateway(), FfiAiEffort::Balanced).await();
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), FfiError::not_found("AiChat with id 'theirs'"));
  // Ownership is settled before the model is asked, so a refused turn sends nothing.
  EXPECT_EQ(server_.request_count(), 0u);
  // Reading another user's chat gives an empty list, whereas sending to it gives an error.
  EXPECT_TRUE(db_->get_chat_messages("theirs", "local").await().value().empty());
}

}  // namespace
}  // namespace travik::facade
