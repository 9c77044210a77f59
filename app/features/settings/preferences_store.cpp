#include "app/features/settings/preferences_store.h"

namespace travik::features::settings {

namespace {

constexpr const char* kUserId = "local";

QString described(const facade::FfiError& error) { return QString::fromStdString(error.display()); }

class FacadePreferencesStore : public PreferencesStore {
 public:
  explicit FacadePreferencesStore(std::shared_ptr<facade::TravikDatabase> db) : db_(std::move(db)) {}

  StoreResult<facade::FfiUserPreferences> get() override {
    auto prefs = db_->get_preferences(kUserId);
    if (!prefs) return std::unexpected(described(prefs.error()));
    return *prefs;
  }
  StoreResult<void> update(const facade::FfiUserPreferences& prefs) override {
    auto done = db_->update_preferences(kUserId, prefs);
    if (!done) return std::unexpected(described(done.error()));
    return {};
  }
  StoreResult<facade::FfiOptimizeResult> optimize() override {
    auto result = db_->optimize_fsrs_parameters(kUserId);
    if (!result) return std::unexpected(described(result.error()));
    return *result;
  }
  StoreResult<void> reset_weights() override {
    auto weights = db_->reset_fsrs_parameters(kUserId);
    if (!weights) return std::unexpected(described(weights.error()));
    return {};
  }

 private:
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace

PreferencesSource facade_preferences(app::CoreSource core) {
  return [core = std::move(core)]() -> std::shared_ptr<PreferencesStore> {
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadePreferencesStore>(std::move(db));
  };
}

}  // namespace travik::features::settings
