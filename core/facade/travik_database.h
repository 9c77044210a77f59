// The one object through which the application reaches the core. It owns
// the store connection behind the database mutex, the hook registry behind
// a reader-writer lock, and the map of running explanation streams. It is
// shared: each call in flight holds its own reference.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/facade/ffi_error.h"
#include "core/facade/guarded.h"
#include "core/plugins/hook_registry.h"
#include "core/store/database.h"

namespace travik::facade {

// Cancels a running streamed explanation.
using StreamAbortHandle = std::function<void()>;

class TravikDatabase : public std::enable_shared_from_this<TravikDatabase> {
 public:
  static FfiResult<std::shared_ptr<TravikDatabase>> open(const std::string& db_path, const std::string& media_dir);

  const std::string& media_dir() const { return media_dir_; }

  // Runs body(store::Connection) under the database mutex.
  template <class Body>
  auto with_store(Body&& body) {
    return database_->with([&](store::Database& db) { return body(db.connection()); });
  }
  template <class Body>
  auto read_registry(Body&& body) {
    return registry_->read(std::forward<Body>(body));
  }
  template <class Body>
  auto write_registry(Body&& body) {
    return registry_->write(std::forward<Body>(body));
  }
  template <class Body>
  auto with_streams(Body&& body) {
    return streams_->with(std::forward<Body>(body));
  }

 private:
  // Only open() makes the object (the key keeps the constructor private
  // while letting make_shared call it).
  class OpenKey {
    friend class TravikDatabase;
    OpenKey() = default;
  };

 public:
  TravikDatabase(OpenKey, std::string media_dir, store::Database database);

 private:

  std::string media_dir_;
  std::shared_ptr<Guarded<store::Database>> database_;
  std::shared_ptr<Guarded<std::map<std::string, StreamAbortHandle>>> streams_;
  std::shared_ptr<GuardedShared<plugins::HookRegistry>> registry_;
};

}  // namespace travik::facade
