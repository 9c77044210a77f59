/*
 * Carries one run from start to outcome as a chain of steps; a step returns nothing on success,
 * and the first error ends the chain. `run_sync` builds the RunContext that the steps share, picks
 * the two-way or the backup-only chain and turns its result into the final progress. Steps change
 * `run.progress` and publish it on the way, so a failed run still carries the totals it reached.
 * An upload comes only after a local backup and the link.
 */
#include "sync_run.h"

#include <QUrlQuery>

#include "sync_steps.h"

namespace travik::features::sync {
namespace {

// Only the phase and message change; the totals of `last` stay. An offline end carries no message,
// its phase says enough.
SyncProgress ended(const SyncProgress& last, const SyncError& error) {
  SyncProgress progress = last;
  progress.phase = error.offline() ? SyncPhase::failedOffline : SyncPhase::failed;
  progress.message = error.offline() ? QString() : error.user_text();
  return progress;
}

void show(RunContext& run, SyncPhase phase) {
  run.progress.phase = phase;
  run.publish();
}

StepResult link(RunContext& run) {
  show(run, SyncPhase::linking);
  auto linked = run.db.link_local_user(run.setup.user_id.toStdString());
  if (!linked) return store_error(linked.error());
  return std::nullopt;
}

// Counts what the push will send, publishes the totals, sends it.
StepResult upload(RunContext& run) {
  show(run, SyncPhase::counting);
  auto plan = plan_push(run);
  if (!plan) return plan.error();
  // Set without `show()`, so the phase and the three totals go out in one publish and `uploading`
  // is not seen with totals still at zero.
  run.progress.phase = SyncPhase::uploading;
  run.progress.decks_total = static_cast<int64_t>(plan->decks.size());
  run.progress.cards_total = static_cast<int64_t>(plan->cards.size());
  run.progress.media_total = static_cast<int64_t>(plan->media.size());
  run.publish();
  return push_local_changes(run, *plan);
}

std::expected<bool, SyncError> cloud_holds_decks(RunContext& run) {
  QUrlQuery filters;
  filters.addQueryItem("select", "id");
  filters.addQueryItem("user_id", "eq." + run.setup.user_id);
  auto counted = run.transport.call(
      {"decks count",
       [filters](app::BackendClient& c, app::BackendClient::Done done) { c.count("decks", filters, std::move(done)); },
       {}});
  if (!counted) return std::unexpected(counted.error());
  // An answer without a count reads as 0, and the account then counts as empty.
  return counted->count.value_or(0) > 0;
}

// Two-way: backup, link, pull, push.
StepResult two_way(RunContext& run) {
  show(run, SyncPhase::backingUp);
  if (auto failed = make_local_backup(run.setup.backups_dir, run.db, run.setup.clock.now_utc())) return failed;
  if (auto failed = link(run)) return failed;
  show(run, SyncPhase::counting);
  if (auto failed = pull_remote_changes(run)) return failed;
  return upload(run);
}

// Backup-only: one full upload per account. A cloud copy that holds decks
// while this machine's own upload is unfinished is completed, not taken as
// another machine's.
StepResult backup_only(RunContext& run, bool& linked_existing, bool& own_copy) {
  const QString started = run.key("full_upload_started");
  const QString finished = run.key("full_upload_finished");
  auto holds = cloud_holds_decks(run);
  if (!holds) return holds.error();
  // Started but not finished means resuming. With both marks set, or neither, a cloud that holds
  // decks is only linked, with no backup or upload.
  const bool resuming = run.marks.value(started).toBool() && !run.marks.value(finished).toBool();
  if (*holds && !resuming) {
    linked_existing = true;
    own_copy = run.marks.value(finished).toBool();
    return link(run);
  }
  show(run, SyncPhase::backingUp);
  if (auto failed = make_local_backup(run.setup.backups_dir, run.db, run.setup.clock.now_utc())) return failed;
  if (auto failed = link(run)) return failed;
  // Written out before the first row is sent: if the upload breaks off, the next run finds
  // `started` without `finished` and completes it.
  run.marks.setValue(started, true);
  run.marks.sync();
  if (auto failed = upload(run)) return failed;
  run.marks.setValue(finished, true);
  run.marks.sync();
  return std::nullopt;
}

}  // namespace

SyncProgress run_sync(const SyncRunSetup& setup, SyncTransport& transport) {
  // Must come before the context, which dereferences `db`. Nothing is published in this case.
  if (!setup.db) return ended({}, SyncError::of(SyncError::Kind::dbUnavailable));
  RunContext run{setup, transport, *setup.db, QSettings(setup.settings_file, QSettings::IniFormat), {}, {}};
  show(run, SyncPhase::startingBackup);
  bool linked_existing = false;
  bool own_copy = false;
  const StepResult failed = setup.two_way ? two_way(run) : backup_only(run, linked_existing, own_copy);
  run.marks.sync();
  if (failed) return ended(run.progress, *failed);
  SyncProgress done = run.progress;
  done.phase = linked_existing ? SyncPhase::linkedExisting : SyncPhase::complete;
  if (linked_existing) {
    done = {.phase = SyncPhase::linkedExisting};
    done.own_copy = own_copy;
  }
  return done;
}

}  // namespace travik::features::sync
