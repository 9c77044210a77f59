/*
 * Reads and saves a user's study settings through the store, exposing ten of the stored fields to
 * callers. Both operations start from the same load, which falls back to defaults when the user
 * has no row, so a first save needs no earlier setup.
 */
#include "core/facade/travik_database.h"
#include "core/store/repos/preferences_repo.h"

namespace travik::facade {

namespace {

// The lookup has two layers: a failed query is passed on as an error, while a successful query
// without a row yields defaults, which are not written here.
Result<UserPreferences> load_or_default(store::Connection conn, const std::string& user_id) {
  auto row = store::PrefsRepo(conn).find_by_user(user_id);
  if (!row) return fail(row.error());
  if (!*row) return store::default_preferences(user_id);
  return std::move(**row);
}

}  // namespace

FfiResult<FfiUserPreferences> TravikDatabase::get_preferences(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiUserPreferences> {
    auto prefs = load_or_default(conn, user_id);
    if (!prefs) return ffi_fail(FfiError::from(prefs.error()));
    // Values are matched by position, so their order must follow FfiUserPreferences. Any nonzero
    // show_timer reads as true: a stored 2 becomes true, and saving that writes 1.
    return FfiUserPreferences{prefs->new_cards_per_day, prefs->max_reviews_per_day, prefs->learning_steps,
                              prefs->relearning_steps,  prefs->graduating_interval, prefs->easy_interval,
                              prefs->desired_retention, prefs->max_interval,        prefs->leech_threshold,
                              prefs->show_timer != 0};
  });
}

FfiResult<void> TravikDatabase::update_preferences(const std::string& user_id, const FfiUserPreferences& in) {
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    // Read and write under one hold of the lock, so the settings outside the
    // ten are carried over exactly as stored.
    auto prefs = load_or_default(conn, user_id);
    if (!prefs) return ffi_fail(FfiError::from(prefs.error()));
    prefs->user_id = user_id;
    prefs->new_cards_per_day = in.new_cards_per_day;
    prefs->max_reviews_per_day = in.max_reviews_per_day;
    prefs->learning_steps = in.learning_steps;
    prefs->relearning_steps = in.relearning_steps;
    prefs->graduating_interval = in.graduating_interval;
    prefs->easy_interval = in.easy_interval;
    prefs->desired_retention = in.desired_retention;
    prefs->max_interval = in.max_interval;
    prefs->leech_threshold = in.leech_threshold;
    prefs->show_timer = in.show_timer ? 1 : 0;
    // Writes the whole record, including defaults for unexposed settings on a first save.
    return lift(store::PrefsRepo(conn).upsert(*prefs));
  });
}

}  // namespace travik::facade
