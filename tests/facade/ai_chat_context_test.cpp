// Keeping a tutor chat inside its model's context window: the policy and
// compaction of older turns into one summary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::facade {
namespace {

using travik::testing::gateway_reply;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Checks a size estimate that answers proceed, warn or compact, and a compaction that has a model
// summarise the older turns. The policy cases need no server; the compaction cases queue a
// scripted summary, then compare the returned list and the request the server received. Ids
// default to the content with a prefix, so "m4" has the id "id-m4" and a kept turn can be told
// from a newly made message.
FfiChatMessage message(std::string role, std::string content, std::string id = "") {
  return {id.empty() ? "id-" + content : std::move(id),
          std::move(role),
          std::move(content),
          "2026-01-01 10:00:00",
          0,
          "",
          0};
}

// Alternates roles beginning with the user, so turns(12) is m0 to m11 with the even numbers from
// the user.
std::vector<FfiChatMessage> turns(int n) {
  std::vector<FfiChatMessage> list;
  for (int i = 0; i < n; ++i) list.push_back(message(i % 2 == 0 ? "user" : "assistant", "m" + std::to_string(i)));
  return list;
}

class ChatContextPolicyTest : public travik::testing::FacadeTest {};

TEST_F(ChatContextPolicyTest, TheLimitIsSeventyPercentOfTheWindow) {
  // A "claude-" model has a 200,000-token window: the limit is 140,000. One
  // user message of n bytes is estimated at (4 + n + 5) / 4 tokens.
  auto sized = [](std::size_t n) { return std::vector<FfiChatMessage>{message("user", std::string(n, 'x'))}; };
  struct Case {
    const char* model;
    std::vector<FfiChatMessage> messages;
    FfiContextAction expected;
  };
  // The middle two cases straddle the limit: (4 + 559,987 + 5) / 4 = 139,999 is still under it,
  // and four more bytes give 140,000, which already warns. The last case is estimated at about a
  // million tokens and calls for compaction.
  const Case cases[] = {
      {"claude-haiku-4-5", {}, FfiContextAction::Proceed},
      {"claude-haiku-4-5", sized(559'987), FfiContextAction::Proceed},   // 139,999
      {"claude-haiku-4-5", sized(559'991), FfiContextAction::WarnUser},  // exactly 140,000
      {"gemini-2.5-flash", sized(4'000'000), FfiContextAction::AutoCompact},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(db_->check_chat_context_policy(c.model, c.messages), c.expected);
  }
}

class ChatCompactionTest : public travik::testing::FacadeTest {
 protected:
  FfiAiProviderConfig gateway() const { return {"gateway", server_.base_url(), "jwt", ""}; }
  FfiResult<std::vector<FfiChatMessage>> compact(std::vector<FfiChatMessage> list, const std::string& summary = "S") {
    // The reply is queued before the call because await() blocks until the compaction is over. It
    // stays unused when the list comes back without a request.
    server_.enqueue(ScriptedReply::json(200, gateway_reply(summary, "claude")));
    return db_->compact_chat_messages(std::move(list), gateway()).await();
  }
  LlmTestServer server_;
};

TEST_F(ChatCompactionTest, ListsThatWouldNotShrinkComeBackWithoutARequest) {
  // Neither list can get shorter: the system message is kept apart from the eight newest turns,
  // and with nine turns one summary would replace one message, leaving nine again.
  auto eight = turns(8);
  eight.insert(eight.begin(), message("system", "rules"));
  for (const auto& list : {eight, turns(9)}) {
    auto result = compact(list);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, list);
  }
  EXPECT_EQ(server_.request_count(), 0u);

  // Two turns need no summary either, yet the empty token is refused, so the provider is checked
  // before the length of the list.
  auto signed_out = db_->compact_chat_messages(turns(2), {"gateway", server_.base_url(), "", ""}).await();
  ASSERT_FALSE(signed_out.has_value());
  EXPECT_EQ(signed_out.error(), FfiError::invalid_input("Sign in to use cloud AI"));
}

TEST_F(ChatCompactionTest, OlderTurnsBecomeOneSummaryAndTheNewestEightStay) {
  auto list = turns(12);
  list.front().role = "System";  // not a leading system message: summarised
  auto result = compact(list, "They study cells.");
  ASSERT_TRUE(result.has_value()) << result.error().message();
  // Of twelve turns the newest eight stay and the four older ones become one message: 1 + 8 = 9.
  ASSERT_EQ(result->size(), 9u);
  EXPECT_EQ((*result)[0].role, "system");
  EXPECT_EQ((*result)[0].content, "[Earlier conversation summary]\nThey study cells.");
  // 36 characters is the length of a hyphenated UUID: the summary has an id of its own rather than
  // one taken from a turn.
  EXPECT_EQ((*result)[0].id.size(), 36u);
  EXPECT_NE((*result)[0].created_at.find("+00:00"), std::string::npos);
  EXPECT_EQ(std::vector<FfiChatMessage>(result->begin() + 1, result->end()),
            std::vector<FfiChatMessage>(list.begin() + 4, list.end()));

  auto sent = nlohmann::json::parse(server_.last_request().body)["messages"];
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["role"], "user");
  const std::string prompt = sent[0]["content"];
  EXPECT_EQ(prompt.rfind("You are summarizing a study-session chat", 0), 0u);
  // Only m0 to m3 are sent for summarising, each with its role as stored, hence the capital in
  // "System: m0".
  EXPECT_EQ(prompt.substr(prompt.find("Conversation to summarize:")),
            "Conversation to summarize:\n\nSystem: m0\nassistant: m1\nuser: m2\nassistant: m3\n");
}

TEST_F(ChatCompactionTest, CompactingAgainKeepsTheEarlierSummaryAndAddsTheNewOne) {
  auto list = turns(12);
  list.insert(list.begin(), message("system", "[Earlier conversation summary]\nFirst summary.", "old-summary"));
  auto result = compact(list, "Second summary.");
  ASSERT_TRUE(result.has_value()) << result.error().message();
  // The earlier summary leads the list and is not counted among the turns: 1 old summary + 1 new
  // one + 8 newest turns = 10, so index 2 holds m4.
  ASSERT_EQ(result->size(), 10u);
  EXPECT_EQ((*result)[0].id, "old-summary");
  EXPECT_EQ((*result)[1].content, "[Earlier conversation summary]\nSecond summary.");
  EXPECT_EQ((*result)[2].id, "id-m4");
}

}  // namespace
}  // namespace travik::facade
