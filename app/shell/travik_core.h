// Holds the one facade object of the core for the whole application.
// Features read `db()` when they need the core and report their own
// message when it is absent. A later open replaces the object; calls in
// flight keep their own reference to the old one.
//
// Start-up also registers the installed plugins here and refreshes the
// plugin revocation list once per launch.
#pragma once

#include <QSettings>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "app/shell/main_thread_post.h"
#include "core/facade/travik_database.h"

namespace travik::app {

// Base64 Ed25519 keys of the plugin publishers this installation trusts.
inline constexpr const char* kTrustedPublisherKeysKey = "plugins/trustedPublisherKeys";
// Where the backend publishes the signed revocation list.
inline constexpr const char* kRevocationListPath = "/storage/v1/object/public/plugins/revocations.json";

class TravikCore {
 public:
  // `settings` holds the trusted keys and the cached revocation list and
  // must outlive this object.
  explicit TravikCore(QSettings& settings) : settings_(settings) {}

  void open(const QString& db_path, const QString& media_dir);

  std::shared_ptr<facade::TravikDatabase> db() const { return db_; }
  // The message of the last failed open; empty after a successful one.
  const QString& initialization_error() const { return initialization_error_; }

  // Loads the enabled plugins, skipping those the cached revocation list
  // blocks. Does nothing without a database; a failure is only printed.
  void register_plugins();

  // Fetches and applies the published list on a worker thread (the fetch
  // may wait on the network) and stores an applied list back on the main
  // thread, then runs `done` there. Does nothing without a database or a
  // list URL; failures are only printed.
  void refresh_revocations(const QString& list_url, std::function<void()> done = {});

  // How many revocation fetches are still running on a worker. Shared so
  // that the process can still ask once this holder is gone.
  std::shared_ptr<const std::atomic<int>> revocation_fetches_in_flight() const { return fetches_in_flight_; }

 private:
  void apply_trusted_keys();

  QSettings& settings_;
  std::shared_ptr<facade::TravikDatabase> db_;
  QString initialization_error_;
  MainThreadPost post_;
  std::shared_ptr<std::atomic<int>> fetches_in_flight_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace travik::app
