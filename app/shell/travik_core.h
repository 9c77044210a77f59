// Holds the one facade object of the core for the whole application.
// Features read `db()` when they need the core and report their own
// message when it is absent. A later open replaces the object; calls in
// flight keep their own reference to the old one.
//
// An open also registers the installed plugins, on a worker; start-up
// then refreshes the plugin revocation list once per launch.
#pragma once

#include <QSettings>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/clock/app_clock.h"
#include "app/shell/main_thread_post.h"
#include "core/facade/travik_database.h"

namespace travik::app {

// Base64 Ed25519 keys of the plugin publishers this installation trusts.
inline constexpr const char* kTrustedPublisherKeysKey = "plugins/trustedPublisherKeys";
// Where the backend publishes the signed revocation list.
inline constexpr const char* kRevocationListPath = "/storage/v1/object/public/plugins/revocations.json";

class TravikLogger;

class TravikCore {
 public:
  // What an open reads of the settings, on the main thread.
  struct OpenSettings {
    std::vector<std::string> trusted_keys;
    std::optional<std::string> revocation_list;  // the cached list
  };
  // What an open found: the facade with its plugins loaded, or the text
  // of the failure.
  struct Opened {
    std::shared_ptr<facade::TravikDatabase> db;
    QString error;
  };

  // `settings` holds the trusted keys and the cached revocation list and
  // must outlive this object, as must `logger` (null: nothing is logged).
  explicit TravikCore(QSettings& settings, TravikLogger* logger = nullptr) : settings_(settings), logger_(logger) {}

  OpenSettings open_settings() const;
  // Opens the database on the application's `clock` (the facade reads its
  // every "now" there) and loads the enabled plugins into its registry,
  // skipping those the cached revocation list blocks (the trusted keys in
  // place first: they verify both the plugins and the lists). It reads
  // files and the database and may take long: run it on a worker. A plugin
  // failure is only logged, to `logger` (thread-safe; may be null).
  static Opened open(const QString& db_path, const QString& media_dir, const AppClock& clock,
                     const OpenSettings& settings, TravikLogger* logger = nullptr);
  // Takes an open's result (main thread): the new facade replaces the old
  // one, whose calls in flight keep their own reference.
  void adopt(Opened opened);

  std::shared_ptr<facade::TravikDatabase> db() const { return db_; }
  // The message of the last failed open; empty after a successful one.
  const QString& initialization_error() const { return initialization_error_; }

  // Fetches and applies the published list on a thread of its own, which
  // nobody joins: the fetch may wait on the network, and quitting never
  // waits for it (process_exit.h). An applied list is stored back on the
  // main thread, then `done` runs there. Does nothing without a database or a
  // list URL; failures are only logged.
  void refresh_revocations(const QString& list_url, std::function<void()> done = {});

  // How many revocation fetches are still running on a worker. Shared so
  // that the process can still ask once this holder is gone.
  std::shared_ptr<const std::atomic<int>> revocation_fetches_in_flight() const { return fetches_in_flight_; }

 private:
  void log_revocation_result(const std::optional<QString>& line, bool applied) const;

  QSettings& settings_;
  TravikLogger* logger_;
  std::shared_ptr<facade::TravikDatabase> db_;
  QString initialization_error_;
  MainThreadPost post_;
  std::shared_ptr<std::atomic<int>> fetches_in_flight_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace travik::app
