// CardRemediator over the application's facade, read afresh at each call,
// with the model route the AI settings choose at that moment.
#pragma once

#include "app/shell/frame/app_services.h"
#include "card_remediator.h"
#include "facade_card_explainer.h"

namespace travik::features::explanations {

class FacadeCardRemediator final : public CardRemediator {
 public:
  // `config`: the route of each proposal, asked at the call (never null).
  FacadeCardRemediator(app::CoreSource core, AiConfigSource config)
      : core_(std::move(core)), config_(std::move(config)) {}

  std::expected<bool, QString> is_candidate(const std::string& card_id, const std::string& user_id) override;
  std::expected<std::optional<facade::FfiRemediationProposal>, QString> generate(const std::string& card_id,
                                                                                 const std::string& user_id) override;
  std::expected<std::vector<facade::FfiRemediationProposal>, QString> pending(const std::string& card_id,
                                                                              const std::string& user_id) override;
  std::expected<int, QString> apply(const std::string& proposal_id, const std::string& user_id,
                                    std::optional<std::vector<facade::FfiProposedCard>> edited_cards) override;
  std::optional<QString> reject(const std::string& proposal_id, const std::string& user_id) override;

 private:
  app::CoreSource core_;
  AiConfigSource config_;
};

}  // namespace travik::features::explanations
