// The one row the sync banner shows for a progress value: which row, its
// title, its subtitle and what a screen reader says.
#pragma once

#include <QString>

#include "sync_progress.h"

namespace travik::features::sync {

struct SyncBannerRow {
  QString kind;  // "", "running", "success", "offline", "linked", "failure"
  QString title;
  QString subtitle;
  QString accessible_name;
  int hide_after_ms = 0;  // the finished rows go back to idle by themselves
};

SyncBannerRow banner_row(const SyncProgress& progress);

}  // namespace travik::features::sync
