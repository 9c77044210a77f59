/*
 * Pins the tables and arithmetic that pick a model and decide when a chat is too long for it. A
 * feature maps to a provider, model and output limit; a model name maps to a context window and
 * family; the window gives a threshold, and comparing the estimated tokens with it gives the
 * action. These steps build on each other, so a changed window also moves the limits expected in
 * the policy test.
 */
#include <gtest/gtest.h>

#include "core/ai/compaction.h"
#include "core/ai/context_window.h"
#include "core/ai/router.h"

namespace travik::ai {
namespace {

TEST(Route, FeatureAloneDecides) {
  for (bool flag : {false, true}) {
    // Neither the large number nor the flag may alter the result, so both flag values are run with
    // it.
    RouteRequest request{AiFeature::Explain, 999999, flag};
    EXPECT_EQ(route(request), (RouteDecision{"openai", "gpt-4o-mini", 4096}));
    for (AiFeature feature : {AiFeature::CardGeneration, AiFeature::Chat, AiFeature::CardOrchestration}) {
      request.feature = feature;
      EXPECT_EQ(route(request), (RouteDecision{"anthropic", "claude-sonnet-4-6", 16384}));
    }
  }
  EXPECT_EQ(route_review_loop(), (RouteDecision{"anthropic", "claude-sonnet-4-6", 16384}));
}

TEST(ContextWindow, RuleOrderDecides) {
  // Case is ignored, and the position of a match can matter: llama-3.3-70b gives 8192 but
  // meta-llama-3.3-70b gives 128000. The empty name shows the fallback of 32000 and Other, which
  // gemini-2.0-flash also gets although its lite variant counts as Gemini.
  struct Case {
    const char* model;
    std::uint64_t window;
    ModelFamily family;
  } cases[] = {
      {"GPT-4o-Mini", 128000, ModelFamily::OpenAi},
      {"gpt-5.4-mini", 1000000, ModelFamily::OpenAi},
      {"gpt-5-nano", 256000, ModelFamily::OpenAi},
      {"gpt-4.1", 32000, ModelFamily::Other},
      {"claude-3-haiku", 200000, ModelFamily::Anthropic},
      {"gemini-flash-2.5", 1000000, ModelFamily::Gemini},
      {"gemini-2.5-pro", 2000000, ModelFamily::Gemini},
      {"gemini-2.0-flash-lite", 1000000, ModelFamily::Gemini},
      {"gemini-1.5-flash-8b", 1048576, ModelFamily::Gemini},
      {"gemini-2.0-flash", 32000, ModelFamily::Other},
      {"llama3.2:3b", 128000, ModelFamily::Other},
      {"llama-3.3-70b", 8192, ModelFamily::Other},
      {"meta-llama-3.3-70b", 128000, ModelFamily::Other},
      {"qwen3-vl-8b", 256000, ModelFamily::Other},
      {"zai/glm-5", 1048576, ModelFamily::Other},
      {"qwen2.5", 32000, ModelFamily::Other},
      {"Mistral-large", 32000, ModelFamily::Other},
      {"google/gemma-3-27b", 128000, ModelFamily::Gemini},
      {"gemma-3-27b", 128000, ModelFamily::Gemini},
      {"deepseek-r1", 128000, ModelFamily::Other},
      {"", 32000, ModelFamily::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup(c.model), (WindowInfo{c.window, c.family})) << c.model;
  }
}

TEST(Compaction, ThresholdAndEstimate) {
  // The threshold is 70% of the window, rounded down: 8192 gives 5734.4, hence 5734.
  EXPECT_EQ(compaction_threshold(128000), 89600u);
  EXPECT_EQ(compaction_threshold(8192), 5734u);
  EXPECT_EQ(compaction_threshold(1048576), 734003u);
  const std::vector<LlmMessage> one = {{"user", "abc", {"ignored"}}};
  // Role and content bytes plus 5 per message, divided by 4: (4 + 3 + 5) / 4 = 3. The attached
  // string adds nothing.
  EXPECT_EQ(estimate_chat_tokens(one), 3u);
  const std::vector<LlmMessage> two = {{"user", "abc", {}}, {"assistant", "x", {}}};  // 3 + (9 + 1 + 5) / 4
  EXPECT_EQ(estimate_chat_tokens(two), 6u);
}

TEST(Compaction, PolicyByWindow) {
  // Reaching the threshold is enough to act, as 89599 and 89600 show. The models with windows of a
  // million or more compact by themselves, while the smaller ones only warn.
  struct Case {
    const char* model;
    std::uint64_t tokens;
    ContextAction action;
  } cases[] = {
      {"gpt-4o", 89599, ContextAction::Proceed},
      {"gpt-4o", 89600, ContextAction::WarnUser},
      {"llama3", 5734, ContextAction::WarnUser},
      {"gemini-2.5-pro", 1399999, ContextAction::Proceed},
      {"gemini-2.5-pro", 1400000, ContextAction::AutoCompact},
      {"gpt-5.4", 700000, ContextAction::AutoCompact},
  };
  for (const Case& c : cases) EXPECT_EQ(policy_for_estimate(c.model, c.tokens), c.action) << c.model << " " << c.tokens;
  for (const char* model : {"gpt-4o", "llama3", ""}) EXPECT_EQ(policy_for(model, {}), ContextAction::Proceed);
  // A real chat: 4 * 5734 bytes of content trips the small llama window.
  const std::vector<LlmMessage> long_chat = {{"user", std::string(4 * 5734, 'x'), {}}};
  // 22936 content bytes plus 4 for the role and 5 more make 22945, and a quarter of that is 5736,
  // just over 5734.
  EXPECT_EQ(policy_for("llama3", long_chat), ContextAction::WarnUser);
}

}  // namespace
}  // namespace travik::ai
