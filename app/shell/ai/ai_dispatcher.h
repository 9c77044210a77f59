// Tries the on-device provider first; otherwise asks the core's router where
// the request would run and reports that decision as a failure, since this
// dispatcher never fetches a cached answer nor calls a server itself:
//   -10 no database, -20 the response cache, -21 an on-device run,
//   -22 a cloud run (all in the domain "Travik.AIDispatcher").
// dispatch_ai waits for the network: call it off the UI thread.
#pragma once

#include <memory>

#include "app/shell/ai/on_device_provider.h"

namespace travik::app {

inline constexpr char kDispatcherDomain[] = "Travik.AIDispatcher";

// The router's input estimate: the characters of every content together,
// divided by 4.
quint32 estimated_input_tokens(const std::vector<LlmMessage>& messages);

// The failure that reports where the router sent a request.
AiLayerError routing_decision_error(const facade::FfiRoutingDecision& decision);

class AIDispatcher {
 public:
  // `logger` may be null; it must outlive the dispatcher.
  AIDispatcher(CoreSource core, std::shared_ptr<OnDeviceLanguageProvider> foundation_models,
               TravikLogger* logger = nullptr)
      : core_(std::move(core)), foundation_models_(std::move(foundation_models)), logger_(logger) {}

  void set_foundation_models(std::shared_ptr<OnDeviceLanguageProvider> provider) {
    foundation_models_ = std::move(provider);
  }

  // `feature`: "chat", "explain" or "card_generation".
  std::expected<LlmResponse, AiLayerError> dispatch_ai(const std::vector<LlmMessage>& messages,
                                                       const std::string& feature);

 private:
  CoreSource core_;
  std::shared_ptr<OnDeviceLanguageProvider> foundation_models_;
  TravikLogger* logger_;
};

}  // namespace travik::app
