#include "core/ai/store/card_generator_service.h"

namespace travik::ai {

DispatchCloud CardGeneratorService::resolve_cloud_route(AiFeature feature) {
  RouteRequest request;
  request.feature = feature;
  request.estimated_input_tokens = 0;
  request.on_macos = false;
  request.ollama_reachable = false;
  request.on_android_capable = false;
  return route(request);
}

}  // namespace travik::ai
