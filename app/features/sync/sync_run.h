// One sync run on its worker thread: the local backup, the link of the
// signed-out rows to the cloud user, then either the first full upload
// (backup-only) or the pull and the delta push (two-way). Facade calls are
// made here, off the main thread; backend calls go through the run's
// transport; progress is reported through `publish`.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "app/shell/backend/server_clock.h"
#include "app/clock/app_clock.h"
#include "core/facade/travik_database.h"
#include "sync_error.h"
#include "sync_progress.h"
#include "sync_transport.h"

namespace travik::features::sync {

struct SyncRunSetup {
  std::shared_ptr<facade::TravikDatabase> db;  // null: dbUnavailable
  QString user_id;                             // the signed-in cloud user
  bool two_way = false;
  QString settings_file;  // cursors, rows to fetch again, the full-upload mark
  QString backups_dir;
  QString media_dir;
  app::AppClock clock;  // names the backups
  // The backend's measured clock, which the run's stamps are moved to; null: this computer's.
  std::shared_ptr<app::ServerClock> server_clock;
  // Step phases and counters (the service decides what it shows).
  std::function<void(const SyncProgress&)> publish;
};

// How a run ended: `complete`, `linkedExisting`, `failedOffline` or `failed`
// (with the message).
SyncProgress run_sync(const SyncRunSetup& setup, SyncTransport& transport);

// The newest backups kept; older ones are removed after each backup.
inline constexpr int kBackupsKept = 10;

}  // namespace travik::features::sync
