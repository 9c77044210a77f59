// What a sync run is doing, as the banner and the account section show it.
#pragma once

#include <QString>
#include <cstdint>

namespace travik::features::sync {

enum class SyncPhase {
  idle,
  startingBackup,
  backingUp,
  linking,
  counting,
  uploading,
  complete,
  failedOffline,
  linkedExisting,
  failed,
};

struct SyncProgress {
  SyncPhase phase = SyncPhase::idle;
  QString message;  // for `failed`: the error's user text
  int64_t decks_done = 0;
  int64_t decks_total = 0;
  int64_t cards_done = 0;
  int64_t cards_total = 0;
  int64_t media_done = 0;
  int64_t media_total = 0;
  // For `linkedExisting`: the cloud copy is this device's own finished
  // upload for the account, not one made elsewhere.
  bool own_copy = false;

  bool operator==(const SyncProgress&) const = default;
};

// The phase's name as QML sees it ("idle", "startingBackup", ...).
QString phase_name(SyncPhase phase);

}  // namespace travik::features::sync
