/*
 * Passes the account screens' requests on to the sync service and boils its phase names down to
 * the few phases those screens know.
 */
#include "sync_service_actions.h"

#include "sync_service.h"

namespace travik::features::sync {

using Phase = app::AccountSyncActions::Phase;

Phase account_phase(const QString& phase_name) {
  // A phase name in neither this list nor the two tests below counts as idle, so a new working
  // phase must be added here to show as running.
  static const QStringList running{"startingBackup", "backingUp", "linking", "counting", "uploading"};
  if (running.contains(phase_name)) return Phase::running;
  if (phase_name == "failedOffline") return Phase::offline;
  if (phase_name == "failed") return Phase::failed;
  return Phase::idle;
}

SyncServiceActions::SyncServiceActions(SyncService& service, app::SyncActionsSlot* slot)
    : service_(service), slot_(slot) {
  if (slot_) slot_->fill(this);
}

SyncServiceActions::~SyncServiceActions() {
  if (slot_) slot_->fill(nullptr);
}

void SyncServiceActions::run(const QString& cloud_uid, bool user_initiated) {
  // The session is read only once someone is signed in. A request for another user is dropped
  // without a word.
  if (!service_.signed_in() || cloud_uid.compare(service_.session()->user_id(), Qt::CaseInsensitive) != 0) return;
  service_.run(user_initiated);
}

void SyncServiceActions::retry() { service_.retry(); }

QString SyncServiceActions::last_cloud_uid() const { return service_.last_cloud_uid(); }

void SyncServiceActions::follow_progress(Progress progress) {
  // The follower hears nothing at the time of the call, only at the next signal. Each call adds
  // two more connections, and earlier followers stay connected.
  const auto tell = [this, progress] { progress(account_phase(service_.phase()), service_.message()); };
  QObject::connect(&service_, &SyncService::progressChanged, &service_, tell);
  QObject::connect(&service_, &SyncService::lastSuccessAtChanged, &service_, tell);
}

QDateTime SyncServiceActions::last_success_at() const { return service_.last_success_at(); }

QString SyncServiceActions::phase_name() const { return service_.phase(); }

void SyncServiceActions::write_review_marker(const QString& user_id, const QString& day, int day_total) {
  service_.write_review_marker(user_id, day, day_total);
}

}  // namespace travik::features::sync
