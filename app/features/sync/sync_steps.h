// The steps of a sync run (sync_run.h), each on the run's worker thread.
// A step returns the error that ends the run, or nothing.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

#include "stamp_shift.h"
#include "sync_run.h"

namespace travik::features::sync {

using StepResult = std::optional<SyncError>;

struct RunContext {
  const SyncRunSetup& setup;
  SyncTransport& transport;
  facade::TravikDatabase& db;
  QSettings marks;  // the settings file, opened on the worker thread
  SyncProgress progress;
  // The run's one offset to the server's clock, taken at its first use
  // (after the run's first answer), so that what a run compares and marks
  // is moved alike from start to end.
  std::optional<StampShift> shift;

  void publish() const { setup.publish(progress); }
  QString key(const QString& name) const { return "sync/" + setup.user_id + "/" + name; }
  const StampShift& stamps() {
    if (shift) return *shift;
    const std::shared_ptr<app::ServerClock> clock = setup.server_clock;
    const qint64 offset = clock ? clock->offset_ms() : 0;
    shift = clock ? StampShift(offset, [clock, offset] { return clock->local_ms() + offset; }) : StampShift();
    return *shift;
  }
};

// Writes a verified copy of the database into the backups folder, named
// after `at`.
StepResult make_local_backup(const QString& backups_dir, facade::TravikDatabase& db, const QDateTime& at);

// Reads what changed in the cloud copy since the cursors and applies it.
StepResult pull_remote_changes(RunContext& run);

// What a push will send, for the banner's totals.
struct PushPlan {
  std::vector<facade::FfiSyncDeck> decks;
  std::vector<facade::FfiSyncCard> cards;
  std::vector<facade::FfiSyncTombstone> tombstones;
  std::set<QString> media;  // safe names referenced by the cards
};
std::expected<PushPlan, SyncError> plan_push(RunContext& run);
// Sends the plan: decks, media, cards with their states, deletions; marks
// what the cloud copy took.
StepResult push_local_changes(RunContext& run, const PushPlan& plan);

// Uploads the referenced files the bucket does not hold with the same bytes.
StepResult upload_media(RunContext& run, const std::set<QString>& names);
// Downloads the files the cards reference that are missing here.
// A file the bucket does not hold is skipped; any other failure ends the run.
StepResult download_missing_media(RunContext& run, const std::vector<facade::FfiSyncCard>& cards);

// A facade failure as the error that ends the run.
SyncError store_error(const facade::FfiError& error);
// `in.("a","b")` for ids; ids holding a quote or backslash are left out.
QString in_list(const QStringList& ids);

}  // namespace travik::features::sync
