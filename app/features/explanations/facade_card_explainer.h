// CardExplainer over the application's facade, read afresh at each call,
// with the model route the AI settings choose at that moment.
#pragma once

#include <QDateTime>
#include <functional>

#include "app/clock/app_clock.h"
#include "app/shell/frame/app_services.h"
#include "card_explainer.h"
#include "core/facade/ai_provider_types.h"
#include "core/facade/chat_types.h"

namespace travik::features::explanations {

// The model route for a request, read at each request (never cached).
using AiConfigSource = std::function<facade::FfiAiProviderConfig()>;

class FacadeCardExplainer final : public CardExplainer {
 public:
  // `settings_file`: the file the experimental switch is read from;
  // `clock`: the time the card's memory is told at, read on the worker at
  // each request; `limits`: how long a follow-up's reply may keep the
  // server silent, and take in all.
  FacadeCardExplainer(app::CoreSource core, AiConfigSource config, QString settings_file, app::AppClock clock,
                      facade::ChatReplyLimits limits = {})
      : core_(std::move(core)),
        config_(std::move(config)),
        settings_file_(std::move(settings_file)),
        clock_(std::move(clock)),
        limits_(limits) {}

  bool uses_knowledge_graph() override;
  std::expected<ExplainContext, QString> start(const std::string& card_id, const std::string& user_id,
                                               const std::string& token,
                                               std::shared_ptr<facade::ExplainStreamCallback> callback) override;
  std::expected<OneShotExplanation, QString> explain_over_knowledge_graph(const std::string& card_id,
                                                                          const std::string& user_id) override;
  void cancel(const std::string& token) override;
  std::expected<TutorProfile, QString> tutor_profile(const std::string& card_id, const std::string& user_id) override;
  std::optional<QString> record_cost(std::uint32_t input_tokens, std::uint32_t output_tokens,
                                     std::int64_t est_usd_cents) override;
  std::expected<ChatTurn, QString> ask(const std::string& chat_id, const std::string& user_id,
                                       const std::string& card_id, const std::string& question,
                                       const std::string& token) override;
  void cancel_ask(const std::string& token) override;

 private:
  facade::FfiAiProviderConfig route() const;

  app::CoreSource core_;
  AiConfigSource config_;
  QString settings_file_;
  app::AppClock clock_;
  facade::ChatReplyLimits limits_;
};

// The context record of a core result.
ExplainContext context_of(const facade::FfiExplainResult& result, bool is_knowledge_graph);

}  // namespace travik::features::explanations
