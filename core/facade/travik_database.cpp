/*
 * Opens the store and wraps it in the shared object the application calls. The database is opened
 * first, and only on success is the object built around it, each piece of shared state in its own
 * guard, so no half-open object is ever handed out.
 */
#include "core/facade/travik_database.h"

namespace travik::facade {

TravikDatabase::TravikDatabase(OpenKey, std::string media_dir, std::shared_ptr<const Clock> clock,
                               store::Database database)
    : media_dir_(std::move(media_dir)),
      clock_(std::move(clock)),
      database_(std::make_shared<Guarded<store::Database>>("Lock error", std::move(database))),
      streams_(std::make_shared<Guarded<ActiveStreams>>("active_streams lock error", ActiveStreams{})),
      registry_(std::make_shared<GuardedShared<plugins::HookRegistry>>("Plugin registry lock error",
                                                                       plugins::HookRegistry{})) {}

FfiResult<std::shared_ptr<TravikDatabase>> TravikDatabase::open(const std::string& db_path,
                                                                const std::string& media_dir,
                                                                std::shared_ptr<const Clock> clock) {
  // The clock is read here, before the return below moves it into the object; after that move this
  // pointer is empty.
  auto database = store::Database::open(db_path, clock->utc_now());
  if (!database) return ffi_fail(FfiError::from(database.error()));
  return std::make_shared<TravikDatabase>(OpenKey{}, media_dir, std::move(clock), std::move(*database));
}

}  // namespace travik::facade
