/*
 * Carries the import screen's requests to the core database and hands back either the core's value
 * or its error as display text. The source made at the end asks for the database each time it is
 * called and wraps it in a new importer. That importer shares ownership of the database, so a long
 * call on a worker keeps the object alive.
 */
#include "deck_importer.h"

#include <algorithm>

#include "core/packages/deck_names.h"

namespace travik::features::sharing {
namespace {

// Moves the value out of a successful result; on failure only the display text goes on, so callers
// can tell error kinds apart by that text alone.
template <class T>
std::expected<T, DescribedFailure> described(facade::FfiResult<T> result) {
  if (!result) return std::unexpected(DescribedFailure{result.error().display()});
  return std::move(*result);
}

class FacadeDeckImporter : public DeckImporter {
 public:
  explicit FacadeDeckImporter(std::shared_ptr<facade::TravikDatabase> db) : db_(std::move(db)) {}

  std::expected<facade::FfiShareImportResult, DescribedFailure> import_code(const std::string& code,
                                                                            const std::string& user_id) const override {
    return described(db_->share_import_code(code, user_id));
  }
  std::expected<facade::FfiShareImportResult, DescribedFailure> import_archive(
      const std::string& bytes, const std::string& user_id) const override {
    return described(db_->share_import_file(bytes, user_id));
  }
  std::expected<facade::FfiImportResult, DescribedFailure> import_package(const std::string& path,
                                                                          const std::string& user_id) const override {
    return described(db_->import_apkg(path, user_id));
  }
  std::expected<facade::FfiDeck, DescribedFailure> create_empty_deck(const std::string& name,
                                                                     const std::string& user_id) const override {
    // The learner's words, as much of them as a deck name holds.
    return described(db_->create_deck(user_id, std::string(packages::cut_to_name_limit(name)), ""));
  }
  bool holds_deck_named(const std::string& name, const std::string& user_id) const override {
    // A failed read answers false, the same as a missing deck. The comparison is exact, so
    // "Spanish" does not match "spanish".
    const auto dashboard = db_->get_dashboard_data(user_id);
    return dashboard && std::any_of(dashboard->decks.begin(), dashboard->decks.end(),
                                    [&](const auto& deck) { return deck.name == name; });
  }

 private:
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace

DeckImporterSource facade_deck_importers(app::CoreSource core) {
  return [core = std::move(core)]() -> std::shared_ptr<const DeckImporter> {
    // An empty source is treated like a closed database: both give null, which callers must check.
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadeDeckImporter>(std::move(db));
  };
}

}  // namespace travik::features::sharing
