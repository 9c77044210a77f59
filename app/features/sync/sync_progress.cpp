/*
 * Maps each sync phase to a fixed text spelled like its enumerator, so renaming one here changes
 * what QML has to compare with.
 */
#include "sync_progress.h"

namespace travik::features::sync {

QString phase_name(SyncPhase phase) {
  switch (phase) {
    case SyncPhase::idle: return "idle";
    case SyncPhase::startingBackup: return "startingBackup";
    case SyncPhase::backingUp: return "backingUp";
    case SyncPhase::linking: return "linking";
    case SyncPhase::counting: return "counting";
    case SyncPhase::uploading: return "uploading";
    case SyncPhase::complete: return "complete";
    case SyncPhase::failedOffline: return "failedOffline";
    case SyncPhase::linkedExisting: return "linkedExisting";
    case SyncPhase::failed: return "failed";
  }
  // Reached only by a value outside the enum, such as a cast number.
  return "idle";
}

}  // namespace travik::features::sync
