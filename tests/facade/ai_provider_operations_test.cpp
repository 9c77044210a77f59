// Provider preparation for every AI call, and the provider checks of the AI
// settings, against a local Ollama stand-in on 127.0.0.1.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/ai/gateway_client.h"
#include "core/ai/metered_provider.h"
#include "core/facade/ai_provider_preparation.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::facade {
namespace {

using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

// Stands for a server that is down: the tests rely on nothing listening on this port, so that
// connecting fails.
constexpr const char* kClosedPort = "http://127.0.0.1:1";
// The order of the names matters, because the status test compares the model list in sequence.
const std::string kTags = R"({"models":[{"name":"llama3"},{"name":"mistral"}]})";

// No server has to listen at this address: the tests using it only prepare a provider, build a
// body in memory, or are refused by provider name. Pass an empty key for the signed-out case.
FfiAiProviderConfig gateway_config(std::string key = "jwt-token") {
  return {"gateway", "http://127.0.0.1:9/functions/v1/ai-gateway", std::move(key), ""};
}

// What a prepared gateway provider would send: upstream provider, intent,
// effort and token cap.
nlohmann::json gateway_body(const PreparedProvider& prepared) {
  // The gateway sits inside a metering wrapper, so two casts are needed to reach it. The pointer
  // form of dynamic_cast yields null on a mismatch, where the reference form would throw.
  const auto* metered = dynamic_cast<const ai::MeteredProvider*>(prepared.provider.get());
  EXPECT_NE(metered, nullptr);
  // ASSERT macros cannot be used in a function that returns a value, and EXPECT carries on after a
  // failure, so this return is what prevents a null dereference. The caller then compares against
  // an empty JSON value and fails there too.
  if (metered == nullptr) return {};
  const auto* gateway = dynamic_cast<const ai::GatewayProvider*>(&metered->inner());
  EXPECT_NE(gateway, nullptr);
  if (gateway == nullptr) return {};
  std::vector<ai::LlmMessage> messages{{"user", "hi", {}}};
  return nlohmann::json::parse(gateway->request_body(prepared.call, messages, false, false));
}

// One row per route. A null model means the row does not check the model name; cap is looked for
// in the request body, not in the prepared call.
struct GatewayCase {
  const char* name;
  // The preparation functions take different arguments, so each row wraps its own in a lambda that
  // needs only the configuration.
  std::function<FfiResult<PreparedProvider>(const FfiAiProviderConfig&)> prepare;
  const char* upstream;
  const char* model;
  int cap;
  const char* intent;
  const char* effort;
  double temperature;
};

TEST(AiProviderPreparation, GatewayRoutesCarryTheirModelCapIntentAndTemperature) {
  const GatewayCase cases[] = {
      {"explain", [](auto& c) { return prepare_ai_provider(c, "explain", "balanced", {}); }, "openai", "gpt-4o-mini",
       4096, "explain", "balanced", 0.7},
      {"chat", [](auto& c) { return prepare_ai_provider(c, "chat", "thinking", {}); }, "anthropic", nullptr, 16384,
       "chat", "thinking", 0.7},
      {"kb index", [](auto& c) { return prepare_kb_index_provider(c, {}); }, "anthropic", "claude-haiku-4-5", 16384,
       "kb_index", "balanced", 0.2},
      {"review loop", [](auto& c) { return prepare_review_loop_provider(c, {}); }, "anthropic", "claude-sonnet-4-6",
       16384, "remediate", "balanced", 0.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto prepared = c.prepare(gateway_config());
    ASSERT_TRUE(prepared.has_value()) << prepared.error().message();
    EXPECT_EQ(prepared->call.provider, "gateway");
    EXPECT_EQ(prepared->call.base_url, gateway_config().base_url);
    EXPECT_EQ(prepared->call.api_key, std::optional<std::string>("jwt-token"));
    // The cap belongs to the gateway route: the call's own limit stays unset, yet the body built
    // from it still carries max_tokens, for example 4096 for explain and 16384 for chat.
    EXPECT_FALSE(prepared->call.max_tokens.has_value());
    EXPECT_DOUBLE_EQ(prepared->call.temperature, c.temperature);
    // The chat row has no model, and comparing a std::string with a null pointer is undefined
    // behaviour.
    if (c.model != nullptr) {
      EXPECT_EQ(prepared->call.model, c.model);
    }
    auto body = gateway_body(*prepared);
    EXPECT_EQ(body["provider"], c.upstream);
    EXPECT_EQ(body["max_tokens"], c.cap);
    EXPECT_EQ(body["intent"], c.intent);
    EXPECT_EQ(body["reasoning_effort"], c.effort);
  }
}

TEST(AiProviderPreparation, RefusalsComeInTheirOrder) {
  // Each result is computed while the array below is being initialised, so the loop only inspects
  // finished outcomes. Preparation alone produces these refusals; no server is running.
  struct Case {
    const char* name;
    FfiResult<PreparedProvider> result;
    FfiError::Kind kind;
    std::string message_start;
  };
  // With a non-gateway provider and an empty key, two refusals could apply to the review loop. The
  // message it returns shows which check ran first.
  FfiAiProviderConfig local_without_key{"ollama", "http://127.0.0.1:11434", "", "llama3"};
  Case cases[] = {
      {"gateway without key", prepare_ai_provider(gateway_config(""), "chat", "balanced", {}),
       FfiError::Kind::InvalidInput, "Sign in to use cloud AI"},
      {"kb index without key", prepare_kb_index_provider(gateway_config(""), {}), FfiError::Kind::InvalidInput,
       "Sign in to use cloud AI"},
      {"review loop without key", prepare_review_loop_provider(gateway_config(""), {}), FfiError::Kind::InvalidInput,
       "Sign in to use cloud AI"},
      // The provider is looked at before the key.
      {"review loop on a local server", prepare_review_loop_provider(local_without_key, {}),
       FfiError::Kind::InvalidInput, "Lapse remediation requires cloud AI"},
      {"name in another case", prepare_ai_provider({"Ollama", "http://127.0.0.1:1", "", ""}, "chat", "balanced", {}),
       FfiError::Kind::Database, "AI provider: Unknown or unavailable AI provider: \"Ollama\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error().kind(), c.kind);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the full
    // message is printed on failure.
    EXPECT_EQ(c.result.error().message().rfind(c.message_start, 0), 0u) << c.result.error().message();
  }
}

TEST(AiProviderPreparation, ADirectProviderTakesTheSettingsAsTheyAre) {
  // Key and model are both left empty on purpose: the empty key becomes an absent optional, while
  // the empty model is passed on as an empty string and no default is filled in.
  auto prepared = prepare_ai_provider({"ollama", "http://127.0.0.1:11434", "", ""}, "explain", "fast", {});
  ASSERT_TRUE(prepared.has_value());
  EXPECT_EQ(prepared->call.provider, "ollama");
  EXPECT_EQ(prepared->call.base_url, "http://127.0.0.1:11434");
  EXPECT_EQ(prepared->call.model, "");
  EXPECT_FALSE(prepared->call.api_key.has_value());
  EXPECT_DOUBLE_EQ(prepared->call.temperature, 0.7);
  EXPECT_EQ(dynamic_cast<const ai::GatewayProvider*>(prepared->provider.get()), nullptr);
}

// A learner without an account indexes through the local model server.
TEST(AiProviderPreparation, TheKnowledgeIndexRunsOnALocalServer) {
  // The empty key that the gateway route refuses is accepted here. The model comes from the
  // settings, but the temperature is the same 0.2 as on the gateway's index route.
  auto prepared = prepare_kb_index_provider({"ollama", "http://127.0.0.1:11434", "", "llama3"}, {});
  ASSERT_TRUE(prepared.has_value()) << prepared.error().message();
  EXPECT_EQ(prepared->call.provider, "ollama");
  EXPECT_EQ(prepared->call.base_url, "http://127.0.0.1:11434");
  EXPECT_EQ(prepared->call.model, "llama3");
  EXPECT_DOUBLE_EQ(prepared->call.temperature, 0.2);
}

class AiProviderChecksTest : public travik::testing::FacadeTest {
 protected:
  // The model is left empty, since checking and listing need only the provider name and address.
  FfiAiProviderConfig ollama() const { return {"ollama", server_.base_url(), "", ""}; }
  LlmTestServer server_;
};

TEST_F(AiProviderChecksTest, TheGatewayIsNoProviderToCheck) {
  // The same refusal surfaces in two ways: the check succeeds as a call and carries the problem in
  // its result, while the listing below returns an error. The prefixes differ too, "AI provider
  // error:" against "AI provider:".
  auto check = db_->check_ai_provider(gateway_config()).await();
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(*check,
            (FfiProviderCheckResult{false, 0, "AI provider error: Unknown or unavailable AI provider: \"gateway\""}));

  auto models = db_->list_ai_models(gateway_config()).await();
  ASSERT_FALSE(models.has_value());
  EXPECT_EQ(models.error().kind(), FfiError::Kind::Database);
  EXPECT_EQ(models.error().message(), "AI provider: Unknown or unavailable AI provider: \"gateway\"");
}

TEST_F(AiProviderChecksTest, AReachableServerIsOkAndListsItsModelsInItsOrder) {
  server_.enqueue(ScriptedReply::json(200, kTags));
  auto check = db_->check_ai_provider(ollama()).await();
  ASSERT_TRUE(check.has_value());
  EXPECT_TRUE(check->ok);
  EXPECT_EQ(check->error, "");

  // A status check sends two requests, one for reachability and one for the model list, so it
  // needs two replies; the plain check above needed one.
  server_.enqueue(ScriptedReply::json(200, kTags));
  server_.enqueue(ScriptedReply::json(200, kTags));
  auto status = db_->check_provider_status(ollama()).await();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (FfiProviderStatus{true, "ollama", {"llama3", "mistral"}, ""}));
}

TEST_F(AiProviderChecksTest, AServerThatIsDownIsNotReachable) {
  FfiAiProviderConfig down{"ollama", kClosedPort, "", ""};
  auto check = db_->check_ai_provider(down).await();
  ASSERT_TRUE(check.has_value());
  EXPECT_FALSE(check->ok);
  EXPECT_EQ(check->error, "Provider not reachable");

  // An unreachable server is still a successful call: the status says not connected, lists no
  // models and gives the reason as text.
  auto status = db_->check_provider_status(down).await();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (FfiProviderStatus{false, "ollama", {}, "Provider not reachable"}));
}

TEST_F(AiProviderChecksTest, AFailedListingLeavesTheServerConnected) {
  // The first reply answers the reachability request and the second fails the listing. The order
  // decides the outcome: the server counts as connected, with an empty list and no error text.
  server_.enqueue(ScriptedReply::json(200, kTags));
  server_.enqueue(ScriptedReply::text(500, "broken"));
  auto status = db_->check_provider_status(ollama()).await();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (FfiProviderStatus{true, "ollama", {}, ""}));

  // Asked for directly, the listing sends a single request, and the same 500 that the status left
  // out now comes back as an error.
  server_.enqueue(ScriptedReply::text(500, "broken"));
  auto models = db_->list_ai_models(ollama()).await();
  ASSERT_FALSE(models.has_value());
  EXPECT_EQ(models.error().message().rfind("AI provider: Ollama list models error", 0), 0u) << models.error().message();
}

}  // namespace
}  // namespace travik::facade
