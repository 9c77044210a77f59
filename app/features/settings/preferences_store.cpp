/*
 * Connects the settings screen to the database. Each call of the function made by
 * facade_preferences() builds a store bound to the database and user of that moment; the store
 * forwards its calls and turns a core error into display text.
 */
#include "app/features/settings/preferences_store.h"

namespace travik::features::settings {

namespace {

QString described(const facade::FfiError& error) { return QString::fromStdString(error.display()); }

class FacadePreferencesStore : public PreferencesStore {
 public:
  FacadePreferencesStore(std::shared_ptr<facade::TravikDatabase> db, std::string user_id)
      : db_(std::move(db)), user_id_(std::move(user_id)) {}

  StoreResult<facade::FfiUserPreferences> get() override {
    auto prefs = db_->get_preferences(user_id_);
    if (!prefs) return std::unexpected(described(prefs.error()));
    return *prefs;
  }
  StoreResult<void> update(const facade::FfiUserPreferences& prefs) override {
    auto done = db_->update_preferences(user_id_, prefs);
    if (!done) return std::unexpected(described(done.error()));
    return {};
  }
  StoreResult<facade::FfiOptimizeResult> optimize() override {
    auto result = db_->optimize_fsrs_parameters(user_id_);
    if (!result) return std::unexpected(described(result.error()));
    return *result;
  }
  // The weights returned by the core are dropped; the caller learns only whether the reset worked.
  StoreResult<void> reset_weights() override {
    auto weights = db_->reset_fsrs_parameters(user_id_);
    if (!weights) return std::unexpected(described(weights.error()));
    return {};
  }

 private:
  // Shared ownership keeps the database object alive while a worker still uses the store.
  std::shared_ptr<facade::TravikDatabase> db_;
  // Fixed for the store's lifetime, so after a change of user a new store has to be asked for.
  std::string user_id_;
};

}  // namespace

PreferencesSource facade_preferences(app::CoreSource core, UserSource user) {
  return [core = std::move(core), user = std::move(user)]() -> std::shared_ptr<PreferencesStore> {
    // An empty source is checked first, since calling an empty std::function throws. No source and
    // no open database both end in a null store, and the user is then not asked for.
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadePreferencesStore>(std::move(db), user ? user() : std::string(app::kLocalUserId));
  };
}

}  // namespace travik::features::settings
