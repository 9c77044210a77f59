// Which cloud provider, model and answer-token cap serve an AI request.
#pragma once

#include <cstdint>
#include <string>

namespace travik::ai {

enum class AiFeature : std::uint8_t { CardGeneration = 0, Chat = 1, Explain = 2, CardOrchestration = 3 };

struct RouteRequest {
  AiFeature feature = AiFeature::Chat;
  std::uint64_t estimated_input_tokens = 0;
  bool ollama_reachable = false;  // a local model server answers; the decision does not depend on it
};

// The one decision `route` makes: send the request to a cloud model.
struct DispatchCloud {
  std::string provider;
  std::string model;
  std::uint32_t token_cap = 0;
  bool operator==(const DispatchCloud&) const = default;
};
using RouteDecision = DispatchCloud;

RouteDecision route(const RouteRequest& request);
RouteDecision route_review_loop();

}  // namespace travik::ai
