// The narrow route from the share sheet to the core: a deck's share code
// and its archive bytes. Both calls may take long; they run on a worker.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/frame/app_services.h"
#include "core/facade/package_types.h"
#include "failure_cause.h"

namespace travik::features::sharing {

class DeckSharer {
 public:
  virtual ~DeckSharer() = default;
  // The code and whether it fits a QR code, as the core decides; without
  // scheduling every card of the code reads as new.
  virtual std::expected<facade::FfiShareResult, DescribedFailure> share_code(const std::string& deck_id,
                                                                             bool include_scheduling) const = 0;
  // The bytes of a ".travik" archive of the deck and the number of cards
  // they hold (the subdecks' included).
  virtual std::expected<facade::FfiShareExportResult, DescribedFailure> archive(const std::string& deck_id,
                                                                                bool include_scheduling) const = 0;
};

// Asked on the main thread at each use; null while the database is not open.
using DeckSharerSource = std::function<std::shared_ptr<const DeckSharer>()>;

// Over the facade; a core error is described by FfiError::display().
DeckSharerSource facade_deck_sharers(app::CoreSource core);

}  // namespace travik::features::sharing
