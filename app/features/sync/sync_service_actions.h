// The sync service as the shell's account screens and review screen see it
// (AccountSyncActions): made by the service, which fills the application's
// SyncActionsSlot with it and empties the slot when it goes.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/shell/account/sync_actions_slot.h"

namespace travik::features::sync {

class SyncService;

// What the account screens make of a phase: running while a run is under
// way, offline and failed as the run ended, idle otherwise.
app::AccountSyncActions::Phase account_phase(const QString& phase_name);

class SyncServiceActions final : public app::AccountSyncActions {
 public:
  // Fills `slot` (may be null) until this object goes.
  SyncServiceActions(SyncService& service, app::SyncActionsSlot* slot);
  ~SyncServiceActions() override;

  // Runs only for the user signed in now.
  void run(const QString& cloud_uid, bool user_initiated) override;
  void retry() override;
  QString last_cloud_uid() const override;
  void follow_progress(Progress progress) override;
  QDateTime last_success_at() const override;
  QString phase_name() const override;
  void write_review_marker(const QString& user_id, const QString& day, int day_total) override;

 private:
  SyncService& service_;
  QPointer<app::SyncActionsSlot> slot_;
};

}  // namespace travik::features::sync
