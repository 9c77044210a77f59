/*
 * Asks the router for a cloud route, with no token estimate and Ollama marked as unreachable.
 */
#include "core/ai/store/card_generator_service.h"

namespace travik::ai {

DispatchCloud CardGeneratorService::resolve_cloud_route(AiFeature feature) {
  RouteRequest request;
  request.feature = feature;
  request.estimated_input_tokens = 0;
  request.ollama_reachable = false;
  return route(request);
}

}  // namespace travik::ai
