// The few core operations the settings screen uses: the study preferences
// of the current user and the scheduler's weights. One implementation over
// the facade; tests give the view model a fake.
#pragma once

#include <QString>
#include <expected>
#include <functional>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "core/facade/scheduling_types.h"
#include "core/facade/types.h"

namespace travik::features::settings {

template <typename T>
using StoreResult = std::expected<T, QString>;

// A handle for one piece of work, used on a worker. Errors are the core's
// user-visible descriptions.
class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;
  virtual StoreResult<facade::FfiUserPreferences> get() = 0;
  virtual StoreResult<void> update(const facade::FfiUserPreferences& prefs) = 0;
  virtual StoreResult<facade::FfiOptimizeResult> optimize() = 0;
  virtual StoreResult<void> reset_weights() = 0;
};

// Asked on the main thread at each use; null while the database is not open.
using PreferencesSource = std::function<std::shared_ptr<PreferencesStore>()>;

// Whose preferences: asked with the core, at each use.
using UserSource = std::function<std::string()>;

// Without `user`, the signed-out user's.
PreferencesSource facade_preferences(app::CoreSource core, UserSource user = {});

}  // namespace travik::features::settings
