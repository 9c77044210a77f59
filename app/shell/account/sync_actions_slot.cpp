/*
 * Forwards sync calls to the current AccountSyncActions, or remembers runs and followers while
 * there is none. Queries answer with empty values then, and the phase name falls back to the base
 * class.
 */
#include "app/shell/account/sync_actions_slot.h"

namespace travik::app {

void SyncActionsSlot::fill(AccountSyncActions* actions) {
  actions_ = actions;
  if (!actions_) return;
  // Followers are attached before the waiting run starts, so they see its progress from the
  // beginning. The list is kept for the next fill.
  for (const Progress& follower : followers_) actions_->follow_progress(follower);
  if (auto waiting = std::exchange(waiting_run_, nullptr)) waiting(*actions_);
}

void SyncActionsSlot::run(const QString& cloud_uid, bool user_initiated) {
  if (actions_) return actions_->run(cloud_uid, user_initiated);
  // One request is held: run() followed by retry() before a fill leaves just the retry.
  waiting_run_ = [cloud_uid, user_initiated](AccountSyncActions& a) { a.run(cloud_uid, user_initiated); };
}

void SyncActionsSlot::retry() {
  if (actions_) return actions_->retry();
  waiting_run_ = [](AccountSyncActions& a) { a.retry(); };
}

QString SyncActionsSlot::last_cloud_uid() const { return actions_ ? actions_->last_cloud_uid() : QString(); }

void SyncActionsSlot::follow_progress(Progress progress) {
  followers_.push_back(progress);
  if (actions_) actions_->follow_progress(std::move(progress));
}

QDateTime SyncActionsSlot::last_success_at() const { return actions_ ? actions_->last_success_at() : QDateTime(); }

QString SyncActionsSlot::phase_name() const {
  return actions_ ? actions_->phase_name() : AccountSyncActions::phase_name();
}

void SyncActionsSlot::write_review_marker(const QString& user_id, const QString& day, int day_total) {
  if (actions_) actions_->write_review_marker(user_id, day, day_total);
}

}  // namespace travik::app
