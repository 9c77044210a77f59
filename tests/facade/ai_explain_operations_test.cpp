// Card explanations against a local gateway stand-in: the prompt the model
// gets, the tutor-mode tuning, the response cache, and owner scoping.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "core/ai/explain_prompts.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using travik::testing::gateway_reply;
using travik::testing::kAiTestNow;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Each test queues replies on a local server, asks for an explanation of a seeded card, and then
// checks three things: the returned text, the request body the server received, and the rows in
// ai_cache. The plain call goes to the model each time, while the personalized call looks in the
// cache first and stores non-empty answers. Refusals are checked by the absence of requests, so a
// test that expects one queues no reply.
class AiExplainOperationsTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    // c1 and c2 share a deck, so c2 is the related card when c1 is explained. x1 belongs to
    // another user and serves the ownership check.
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Biology'), ('d2', 'other', 'Theirs');"
        "INSERT INTO cards (id, deck_id, front_content, back_content) VALUES"
        " ('c1', 'd1', 'What is ATP?', 'The energy currency'),"
        " ('c2', 'd1', 'Where is ATP made?', 'Mitochondria'),"
        " ('x1', 'd2', 'Not yours', 'No');");
  }
  // The third field is the sign-in credential; leaving it empty makes the gateway refuse the call.
  // The last field, the model, is empty here, and requests then go out with gpt-4o-mini.
  FfiAiProviderConfig gateway() const { return {"gateway", server_.base_url(), "jwt", ""}; }
  // Parses the body of the request at index i, counted from 0 within the current test.
  nlohmann::json request(std::size_t i) const { return nlohmann::json::parse(server_.requests().at(i).body); }

  LlmTestServer server_;
};

TEST_F(AiExplainOperationsTest, APlainExplanationShowsTheCardAndItsDeckAndIsNeverCached) {
  // Two replies for two identical calls: if the first answer had been cached, the server would see
  // one request instead of two.
  for (int i = 0; i < 2; ++i) server_.enqueue(ScriptedReply::json(200, gateway_reply("Because.", "gpt-4o-mini")));
  for (int i = 0; i < 2; ++i) {
    auto text = db_->explain_card("c1", "local", gateway()).await();
    ASSERT_TRUE(text.has_value()) << text.error().message();
    EXPECT_EQ(*text, "Because.");
  }
  ASSERT_EQ(server_.request_count(), 2u);
  auto body = request(0);
  EXPECT_EQ(body["intent"], "explain");
  EXPECT_EQ(body["model"], "gpt-4o-mini");
  const auto& messages = body["messages"];
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["content"], std::string(ai::explain_system_prompt()));
  const std::string user = messages[1]["content"];
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(user.rfind("Explain this flashcard and its topic:\n\n", 0), 0u);
  // The explained card comes first and is not repeated among the related ones, which are numbered
  // from 1.
  EXPECT_NE(user.find("Front: What is ATP?\nBack: The energy currency\n\nRelated cards from the same deck:\n"
                      "[Card #1]\nFront: Where is ATP made?\nBack: Mitochondria\n\n"),
            std::string::npos)
      << user;
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
}

TEST_F(AiExplainOperationsTest, ARelatedCardOverTheBudgetLeavesTheBlockEmpty) {
  // Its entry is over 40,000 bytes: more than 10000 estimated tokens.
  exec("UPDATE cards SET front_content = printf('%.40000c', 'x') WHERE id = 'c2'");
  server_.enqueue(ScriptedReply::json(200, gateway_reply("Short.", "gpt-4o-mini")));
  auto result = db_->explain_card_personalized("c1", "local", gateway(), kAiTestNow).await();
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->sibling_count, 0);
  EXPECT_TRUE(result->sibling_card_ids.empty());
  // The user message is the last one in both modes, so back() finds it whether or not a guidance
  // message precedes it.
  const std::string user = request(0)["messages"].back()["content"];
  // With no card left to show, the heading is dropped as well.
  EXPECT_EQ(user.find("Related cards"), std::string::npos);
}

TEST_F(AiExplainOperationsTest, TheTutorModeSetsGuidanceTemperatureAndLength) {
  struct Case {
    const char* lapses;
    const char* mode;
    std::size_t messages;
    double temperature;
    int cap;
  };
  // No lapses gives a system and a user message. Four lapses add a guidance message between them,
  // raise the temperature from 0.3 to 0.4 and cut the length cap from 4096 to 1024.
  const Case cases[] = {{"0", "Neutral", 2, 0.3, 4096}, {"4", "Remediation", 3, 0.4, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Changing the lapses changes the mode and with it the request, so the second case reaches the
    // server instead of hitting the answer cached by the first.
    exec(std::string("UPDATE cards SET lapses = ") + c.lapses + " WHERE id = 'c1'");
    server_.enqueue(ScriptedReply::json(200, gateway_reply("Explained.", "gpt-4o-mini")));
    auto result = db_->explain_card_personalized("c1", "local", gateway(), kAiTestNow).await();
    ASSERT_TRUE(result.has_value()) << result.error().message();
    EXPECT_EQ(result->tutor_mode, c.mode);
    EXPECT_EQ(result->sibling_card_ids, std::vector<std::string>{"c2"});
    // Takes the newest request, since the server's list keeps growing over the loop.
    auto body = request(server_.request_count() - 1);
    EXPECT_EQ(body["messages"].size(), c.messages);
    EXPECT_NEAR(body["temperature"].get<double>(), c.temperature, 1e-6);
    EXPECT_EQ(body["max_tokens"], c.cap);
  }
  // Request 1 is the Remediation case, where the guidance sits at index 1, between the system and
  // user messages.
  const std::string guidance = request(1)["messages"][1]["content"];
  EXPECT_EQ(guidance.rfind("This learner has repeatedly failed this card", 0), 0u);
}

TEST_F(AiExplainOperationsTest, ARepeatedPersonalizedRequestIsAnsweredFromTheCache) {
  // The gateway reports another model than the one asked for: the answer is
  // kept under both keys, so the next identical request hits.
  std::string reply = gateway_reply("Cached answer.", "gpt-4o-mini-2024");
  auto json = nlohmann::json::parse(reply);
  json["est_usd_cents"] = 3;
  server_.enqueue(ScriptedReply::json(200, json.dump()));

  auto first = db_->explain_card_personalized("c1", "local", gateway(), kAiTestNow).await();
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ(first->text, "Cached answer.");
  EXPECT_EQ(first->est_usd_cents, 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 2);

  auto second = db_->explain_card_personalized("c1", "local", gateway(), kAiTestNow).await();
  ASSERT_TRUE(second.has_value());
  // A hit costs nothing, so the 3 cents of the first call are not reported again. The related
  // cards and the tutor mode are still filled in.
  EXPECT_EQ(*second, (FfiExplainResult{"Cached answer.", 0, 0, 0, 1, {"c2"}, "Neutral"}));
  EXPECT_EQ(server_.request_count(), 1u);
}

TEST_F(AiExplainOperationsTest, AnEmptyAnswerIsNotCached) {
  // An empty answer counts as a success for the caller, but storing it would make later identical
  // requests return nothing.
  server_.enqueue(ScriptedReply::json(200, gateway_reply("", "gpt-4o-mini")));
  auto result = db_->explain_card_personalized("c1", "local", gateway(), kAiTestNow).await();
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(result->text, "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 0);
}

TEST_F(AiExplainOperationsTest, RefusedRequestsNeverReachTheModel) {
  struct Case {
    const char* name;
    FfiResult<std::string> result;
    FfiError expected;
  };
  // The three calls run while this array is being built, before the loop. Another user's card
  // gives the same error as an unknown one, so the reply does not reveal that the card exists.
  Case cases[] = {
      {"another user's card", db_->explain_card("x1", "local", gateway()).await(),
       FfiError::not_found("Card with id 'x1'")},
      {"unknown card", db_->explain_card("nope", "local", gateway()).await(),
       FfiError::not_found("Card with id 'nope'")},
      {"gateway without sign-in", db_->explain_card("c1", "local", {"gateway", server_.base_url(), "", ""}).await(),
       FfiError::invalid_input("Sign in to use cloud AI")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), c.expected);
  }
  // Checked once after the loop, which covers all three calls together.
  EXPECT_EQ(server_.request_count(), 0u);
}

TEST_F(AiExplainOperationsTest, APoisonedDatabaseFailsAtOnceWithoutAModelRequest) {
  // The exception passes through to the caller and also leaves the store's lock poisoned, so later
  // calls fail with a lock error instead of working on the database.
  EXPECT_THROW((void)db_->with_store([](store::Connection) -> int { throw std::runtime_error("boom"); }),
               std::runtime_error);
  auto result = db_->explain_card_personalized("c1", "local", gateway(), kAiTestNow).await();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), FfiError::database("Lock error: poisoned lock: another task failed inside"));
  EXPECT_EQ(server_.request_count(), 0u);
}

}  // namespace
}  // namespace travik::facade
