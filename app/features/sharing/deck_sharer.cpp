/*
 * Fetches a deck's share code or archive from the core database and reduces a core error to its
 * display text. Each call of the returned source asks for the database afresh, and the sharer it
 * makes shares ownership, so the database object outlives a call still running on a worker.
 */
#include "deck_sharer.h"

namespace travik::features::sharing {
namespace {

class FacadeDeckSharer : public DeckSharer {
 public:
  explicit FacadeDeckSharer(std::shared_ptr<facade::TravikDatabase> db) : db_(std::move(db)) {}

  std::expected<facade::FfiShareResult, DescribedFailure> share_code(const std::string& deck_id,
                                                                     bool include_scheduling) const override {
    auto result = db_->share_generate_code(deck_id, include_scheduling);
    // The error object ends here; what reaches the caller is its text.
    if (!result) return std::unexpected(DescribedFailure{result.error().display()});
    return std::move(*result);
  }

  std::expected<facade::FfiShareExportResult, DescribedFailure> archive(const std::string& deck_id,
                                                                        bool include_scheduling) const override {
    auto archive = db_->share_export_archive(deck_id, include_scheduling);
    if (!archive) return std::unexpected(DescribedFailure{archive.error().display()});
    return std::move(*archive);
  }

 private:
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace

DeckSharerSource facade_deck_sharers(app::CoreSource core) {
  return [core = std::move(core)]() -> std::shared_ptr<const DeckSharer> {
    // Null from here means there is no database to ask, so callers test the sharer before use.
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadeDeckSharer>(std::move(db));
  };
}

}  // namespace travik::features::sharing
