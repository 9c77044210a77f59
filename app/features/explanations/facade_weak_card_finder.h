// WeakCardFinder over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "weak_card_finder.h"

namespace travik::features::explanations {

class FacadeWeakCardFinder final : public WeakCardFinder {
 public:
  // `user`: whose cards, read on the UI thread when the screen is built.
  FacadeWeakCardFinder(app::CoreSource core, std::string user) : core_(std::move(core)), user_(std::move(user)) {}
  std::expected<facade::FfiDeckAuditReport, QString> audit_deck(const std::string& deck_id) override;
  std::expected<facade::FfiWeakSpotsReport, QString> weak_spots() override;

 private:
  app::CoreSource core_;
  std::string user_;
};

}  // namespace travik::features::explanations
