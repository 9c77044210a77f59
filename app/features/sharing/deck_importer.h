// The narrow route from the import screen to the core: a share code, the
// bytes of a ".travik" archive, or an Anki package on disk, imported for a
// user; or an empty deck, the start of a subject no curated deck covers.
// Each call may take long; they run on a worker.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/frame/app_services.h"
#include "core/facade/package_types.h"
#include "failure_cause.h"

namespace travik::features::sharing {

class DeckImporter {
 public:
  virtual ~DeckImporter() = default;
  virtual std::expected<facade::FfiShareImportResult, DescribedFailure> import_code(
      const std::string& code, const std::string& user_id) const = 0;
  virtual std::expected<facade::FfiShareImportResult, DescribedFailure> import_archive(
      const std::string& bytes, const std::string& user_id) const = 0;
  virtual std::expected<facade::FfiImportResult, DescribedFailure> import_package(const std::string& path,
                                                                                  const std::string& user_id) const = 0;
  virtual std::expected<facade::FfiDeck, DescribedFailure> create_empty_deck(const std::string& name,
                                                                             const std::string& user_id) const = 0;
  // Whether the user has a deck of exactly this name (a starter deck is
  // installed once).
  virtual bool holds_deck_named(const std::string&, const std::string&) const { return false; }
};

// Asked on the main thread at each use; null while the database is not open.
using DeckImporterSource = std::function<std::shared_ptr<const DeckImporter>()>;

// Over the facade; a core error is described by FfiError::display().
DeckImporterSource facade_deck_importers(app::CoreSource core);

}  // namespace travik::features::sharing
