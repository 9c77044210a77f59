/*
 * Picks provider, model and token cap by feature alone: Explain has its own, everything else
 * shares one decision.
 */
#include "core/ai/router.h"

#include "core/ai/context_window.h"

namespace travik::ai {
namespace {

constexpr const char* kWorkhorseModel = "claude-sonnet-4-6";
constexpr std::uint32_t kWorkhorseCap = 16384;

// The provider follows from the model's family, so the two cannot disagree.
RouteDecision workhorse() { return {provider_name(lookup(kWorkhorseModel).family), kWorkhorseModel, kWorkhorseCap}; }

}  // namespace

RouteDecision route(const RouteRequest& request) {
  if (request.feature == AiFeature::Explain) return {"openai", "gpt-4o-mini", 4096};
  return workhorse();
}

RouteDecision route_review_loop() { return workhorse(); }

}  // namespace travik::ai
