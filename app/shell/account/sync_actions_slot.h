// Where the sync feature plugs into the shell. The shell cannot link the
// feature, so the account view model and the review screen talk to this
// slot, and the sync service fills it when it is made. Until then, and
// after it is gone, the slot keeps the followers of progress (they are
// handed on when it is filled) and the last run asked for (started when it
// is filled, so a sign-in finished before the service exists still syncs);
// everything else does nothing. Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "app/shell/account/account_sync_actions.h"

namespace travik::app {

class SyncActionsSlot final : public QObject, public AccountSyncActions {
  Q_OBJECT

 public:
  using QObject::QObject;

  // `actions` (null empties the slot) must stay alive while it is here.
  void fill(AccountSyncActions* actions);
  bool filled() const { return actions_ != nullptr; }

  void run(const QString& cloud_uid, bool user_initiated) override;
  void retry() override;
  QString last_cloud_uid() const override;
  void follow_progress(Progress progress) override;
  QDateTime last_success_at() const override;
  QString phase_name() const override;
  void write_review_marker(const QString& user_id, const QString& day, int day_total) override;

 private:
  AccountSyncActions* actions_ = nullptr;
  std::vector<Progress> followers_;
  std::function<void(AccountSyncActions&)> waiting_run_;
};

}  // namespace travik::app
