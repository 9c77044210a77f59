/*
 * Chooses the banner row from the phase of a progress value alone, then fills in counts or a
 * message where that phase shows them. Finished runs get their text from complete_row and
 * linked_row, which also set the time after which the row hides.
 */
#include "sync_banner_row.h"

namespace travik::features::sync {
namespace {

// Only exactly 1 takes the singular: "1 deck", but "0 decks".
QString counted(int64_t n, const char* one, const char* many) {
  return QString::number(n) + " " + (n == 1 ? one : many);
}

// What the run sent, or that there was nothing left to send.
QString uploaded(const SyncProgress& p) {
  // All three totals must be 0; a run with only one image to send still reports "0 decks · 0 cards
  // · 1 image".
  if (p.decks_total == 0 && p.cards_total == 0 && p.media_total == 0) return "Your decks are already backed up.";
  return "Uploaded " + counted(p.decks_total, "deck", "decks") + " · " + counted(p.cards_total, "card", "cards") +
         " · " + counted(p.media_total, "image", "images");
}

SyncBannerRow complete_row(const SyncProgress& p) {
  // Built once, so the subtitle and the screen reader's text cannot drift apart.
  const QString sent = uploaded(p);
  return {"success", "Sync complete", sent, "Backup complete. " + sent, 3000};
}

SyncBannerRow linked_row(const SyncProgress& p) {
  if (p.own_copy)
    return {"linked", "Your decks are already backed up", "This device uploaded them before. Nothing new was uploaded.",
            "Your decks are already backed up. This device uploaded them before. Nothing new was uploaded.", 4000};
  return {"linked", "This device is linked to your account",
          "Your cloud decks were already saved. Nothing new was uploaded.",
          "This device is linked to your account. Your cloud decks were already saved. Nothing new was uploaded.",
          4000};
}

}  // namespace

SyncBannerRow banner_row(const SyncProgress& p) {
  switch (p.phase) {
    // The default row has an empty kind, which stands for no banner.
    case SyncPhase::idle: return {};
    case SyncPhase::startingBackup:
    case SyncPhase::backingUp:
    case SyncPhase::linking:
    // These phases share one row without numbers, so the banner does not change between them.
    case SyncPhase::counting: return {"running", "Starting backup…", {}, "Backup in progress"};
    case SyncPhase::uploading:
      return {"running", "Backing up",
              QStringLiteral("Syncing %1 decks · %2 cards · %3 images…")
                  .arg(p.decks_total)
                  .arg(p.cards_total)
                  .arg(p.media_total),
              "Backup in progress"};
    case SyncPhase::complete: return complete_row(p);
    case SyncPhase::failedOffline:
      // No hide time is given here, so it stays 0, as in the running and failure rows.
      return {"offline", "You're offline", "We'll back up automatically when you reconnect.",
              "You're offline. Backup will resume when you reconnect."};
    case SyncPhase::linkedExisting: return linked_row(p);
    case SyncPhase::failed:
      return {"failure", "Sync paused. Click to retry.", p.message,
              "Backup paused. " + p.message + ". Press to retry."};
  }
  // Reached only for a value that matches none of the cases.
  return {};
}

}  // namespace travik::features::sync
