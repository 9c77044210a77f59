// CardExplainer over the application's facade, read afresh at each call,
// with the model route the AI settings choose at that moment.
#pragma once

#include <functional>

#include "app/shell/frame/app_services.h"
#include "card_explainer.h"
#include "core/facade/ai_provider_types.h"

namespace travik::features::review {

// The model route for a request, read at each request (never cached).
using AiConfigSource = std::function<facade::FfiAiProviderConfig()>;

class FacadeCardExplainer final : public CardExplainer {
 public:
  FacadeCardExplainer(app::CoreSource core, AiConfigSource config)
      : core_(std::move(core)), config_(std::move(config)) {}

  std::optional<QString> start(const std::string& card_id, const std::string& user_id, const std::string& token,
                               std::shared_ptr<facade::ExplainStreamCallback> callback) override;
  void cancel(const std::string& token) override;
  std::optional<QString> record_cost(std::uint32_t input_tokens, std::uint32_t output_tokens,
                                     std::int64_t est_usd_cents) override;
  std::expected<ChatTurn, QString> ask(const std::string& chat_id, const std::string& user_id,
                                       const std::string& card_id, const std::string& question) override;

 private:
  app::CoreSource core_;
  AiConfigSource config_;
};

}  // namespace travik::features::review
