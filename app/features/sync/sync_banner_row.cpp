#include "sync_banner_row.h"

namespace travik::features::sync {

SyncBannerRow banner_row(const SyncProgress& p) {
  switch (p.phase) {
    case SyncPhase::idle: return {};
    case SyncPhase::startingBackup:
    case SyncPhase::backingUp:
    case SyncPhase::linking:
    case SyncPhase::counting: return {"running", "Starting backup…", {}, "Backup in progress"};
    case SyncPhase::uploading:
      return {"running", "Backing up",
              QStringLiteral("Syncing %1 decks · %2 cards · %3 images…")
                  .arg(p.decks_total)
                  .arg(p.cards_total)
                  .arg(p.media_total),
              "Backup in progress"};
    case SyncPhase::complete: return {"success", "Sync complete", {}, "Backup complete", 3000};
    case SyncPhase::failedOffline:
      return {"offline", "You're offline", "We'll back up automatically when you reconnect.",
              "You're offline. Backup will resume when you reconnect."};
    case SyncPhase::linkedExisting:
      return {"linked", "This device is linked to your account",
              "Your cloud decks were already saved. Nothing new was uploaded.",
              "This device is linked to your account. Your cloud decks were already saved. Nothing new was uploaded.",
              4000};
    case SyncPhase::failed:
      return {"failure", "Sync paused. Click to retry.", p.message,
              "Backup paused. " + p.message + ". Press to retry."};
  }
  return {};
}

}  // namespace travik::features::sync
