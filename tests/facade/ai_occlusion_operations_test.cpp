// Occlusion boxes proposed by a model behind a local gateway stand-in: the
// request carries the picture in one user message, and the answer's first
// array comes back as compact JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::facade {
namespace {

using nlohmann::json;
using travik::testing::gateway_reply;
using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Runs occlusion proposals through the facade against a scripted server. Each test queues replies,
// awaits the call, then checks either the string that came back or the request bodies the server
// recorded. The recorded bodies are read by index, so the order of calls within a test matters.
class AiOcclusionOperationsTest : public travik::testing::FacadeTest {
 protected:
  FfiAiProviderConfig gateway(std::string key = "jwt") const { return {"gateway", server_.base_url(), key, ""}; }
  FfiResult<std::string> propose(const std::string& reply, std::optional<std::string> context = std::nullopt) {
    server_.enqueue(ScriptedReply::json(200, gateway_reply(reply, "gpt-4o")));
    return db_->propose_occlusion_regions("aW1n", 400.0, 300.0, std::move(context), gateway()).await();
  }
  LlmTestServer server_;
};

TEST_F(AiOcclusionOperationsTest, TheFirstArrayOfTheAnswerComesBackCompact) {
  // The match is on exact text, key order included. Whole numbers come back as decimals (120
  // becomes 120.0), escaped quotes survive, a missing label becomes null, and an answer without an
  // array gives "[]" instead of an error.
  const std::pair<const char*, const char*> cases[] = {
      {R"(Here you go: [{"x":120,"y":12.5,"width":30,"height":40,"label":"Nucleus \"N\""}] Hope it helps.)",
       R"([{"x":120.0,"y":12.5,"width":30.0,"height":40.0,"label":"Nucleus \"N\""}])"},
      {R"([{"x":10,"y":20,"width":30,"height":40}])",
       R"([{"x":10.0,"y":20.0,"width":30.0,"height":40.0,"label":null}])"},
      {"I see no labels in this picture.", "[]"},
  };
  for (const auto& [reply, expected] : cases) {
    auto regions = propose(reply);
    ASSERT_TRUE(regions.has_value()) << regions.error().message();
    EXPECT_EQ(*regions, expected) << reply;
  }
}

TEST_F(AiOcclusionOperationsTest, ThePictureGoesInOneUserMessageAndABlankContextAddsNothing) {
  // These three calls become requests 0, 1 and 2 below: no context, blank context, real context.
  ASSERT_TRUE(propose("[]").has_value());
  ASSERT_TRUE(propose("[]", "   ").has_value());
  ASSERT_TRUE(propose("[]", "Cell biology").has_value());
  const auto plain = json::parse(server_.requests().at(0).body);
  EXPECT_EQ(plain["intent"], "cardgen");
  EXPECT_EQ(plain["reasoning_effort"], "balanced");
  ASSERT_EQ(plain["messages"].size(), 1u);
  EXPECT_EQ(plain["messages"][0]["role"], "user");
  EXPECT_EQ(plain["messages"][0]["images"], json::array({"aW1n"}));
  // Comparing the whole messages array shows that three spaces of context leave the prompt exactly
  // as it is with none.
  EXPECT_EQ(json::parse(server_.requests().at(1).body)["messages"], plain["messages"]);
  const std::string hinted = json::parse(server_.requests().at(2).body)["messages"][0]["content"];
  EXPECT_NE(hinted.find("Cell biology"), std::string::npos);

  // No reply is queued here: an empty key is refused before sending, so the request count stays at
  // 3.
  auto unsigned_in = db_->propose_occlusion_regions("aW1n", 1, 1, std::nullopt, gateway("")).await();
  ASSERT_FALSE(unsigned_in.has_value());
  EXPECT_EQ(unsigned_in.error().message(), "Sign in to use cloud AI");
  EXPECT_EQ(server_.request_count(), 3u);
}

}  // namespace
}  // namespace travik::facade
