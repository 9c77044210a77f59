/*
 * Answers a request through the on-device provider when that one is available and succeeds, the
 * only case in which dispatch_ai returns a value. Otherwise it estimates the input size, asks the
 * database's router for a decision and turns that decision into an AiLayerError. The caller
 * therefore learns the route from the error's code and text.
 */
#include "app/shell/ai/ai_dispatcher.h"

#include <type_traits>

namespace travik::app {
AiLayerError routing_decision_error(const facade::FfiRoutingDecision& decision) {
  return std::visit(
      [](const auto& route) -> AiLayerError {
        using Route = std::decay_t<decltype(route)>;
        if constexpr (std::is_same_v<Route, facade::FfiUseCache>) {
          return {kDispatcherDomain, -20,
                  "Cached answer under " + QString::fromStdString(route.hash) +
                      ": fetch it through the response-cache lookup"};
        } else if constexpr (std::is_same_v<Route, facade::FfiDispatchOnDevice>) {
          return {kDispatcherDomain, -21,
                  "Routed on-device to " + QString::fromStdString(route.provider + "/" + route.model) +
                      ": the caller must drive the local model server"};
        } else if constexpr (std::is_same_v<Route, facade::FfiDispatchCloud>) {
          return {kDispatcherDomain, -22,
                  "Routed to the cloud via " + QString::fromStdString(route.provider + "/" + route.model) +
                      ": cloud calls are made by the core's gateway provider"};
        } else {
          // Takes whichever alternative is none of the three above and reads its reason, so a new
          // alternative without that member stops the build. A rejection shares code -22 with a
          // cloud run; only the text tells them apart.
          return {kDispatcherDomain, -22, "Request rejected: " + QString::fromStdString(route.reason)};
        }
      },
      decision);
}

quint32 estimated_input_tokens(const std::vector<LlmMessage>& messages) {
  quint64 characters = 0;
  for (const LlmMessage& message : messages) characters += static_cast<quint64>(message.content.size());
  // Dividing once, after the sum, lets short messages count: three contents of 3 characters give 9
  // / 4 = 2, while dividing each would give 0. The cap keeps a huge sum from wrapping to a small
  // estimate.
  return static_cast<quint32>(std::min<quint64>(characters / 4, std::numeric_limits<quint32>::max()));
}

std::expected<LlmResponse, AiLayerError> AIDispatcher::dispatch_ai(const std::vector<LlmMessage>& messages,
                                                                   const std::string& feature) {
  // An unavailable provider is passed over silently; one that was available and then failed is
  // logged, and its error does not reach the caller.
  if (foundation_models_ && foundation_models_->availability().available) {
    auto answer = foundation_models_->chat(messages);
    if (answer) return answer;
    if (logger_) {
      logger_->error(
          "[AIDispatcher] on-device chat failed, falling through to the router: " + answer.error().description,
          "dispatch_ai");
    }
  }
  const auto db = core_ ? core_() : nullptr;
  if (!db) {
    return std::unexpected(
        AiLayerError{kDispatcherDomain, -10, "TravikCore.db unavailable — DB initialization failed"});
  }
  auto decision = db->route_ai_request(feature, estimated_input_tokens(messages), true, false, false, "").await();
  // A failure of the router itself gets code 0 and the core's text, apart from the negative codes
  // of a decision.
  if (!decision) {
    return std::unexpected(AiLayerError{kDispatcherDomain, 0, QString::fromStdString(decision.error().display())});
  }
  return std::unexpected(routing_decision_error(*decision));
}

}  // namespace travik::app
