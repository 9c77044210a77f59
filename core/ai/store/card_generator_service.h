// Which cloud provider and model serve a step of card generation.
#pragma once

#include "core/ai/router.h"

namespace travik::ai {

class CardGeneratorService {
 public:
  // The cloud route of `feature` for a request of unknown size on a
  // machine without a local model.
  static DispatchCloud resolve_cloud_route(AiFeature feature);
};

}  // namespace travik::ai
