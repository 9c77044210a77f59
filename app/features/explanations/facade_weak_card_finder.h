// WeakCardFinder over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "weak_card_finder.h"

namespace travik::features::explanations {

// Holds only the source of the database, not a database itself, so the two queries are independent
// and may run in any order. With an empty source, each returns the "not available" text as its
// error.
class FacadeWeakCardFinder final : public WeakCardFinder {
 public:
  explicit FacadeWeakCardFinder(app::CoreSource core) : core_(std::move(core)) {}
  std::expected<facade::FfiDeckAuditReport, QString> audit_deck(const std::string& deck_id,
                                                                const std::string& user_id) override;
  std::expected<facade::FfiWeakSpotsReport, QString> weak_spots(const std::string& user_id) override;

 private:
  app::CoreSource core_;
};

}  // namespace travik::features::explanations
