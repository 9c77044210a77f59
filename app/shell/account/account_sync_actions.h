// What the account screens ask of cloud sync: a run for the signed-in user
// after a sign-in, a retry, the progress phases that raise the sync-failed
// alert and the time of the last success; and the review screen's daily
// marker. The sync service implements it and fills the shell's
// SyncActionsSlot with it; NoSyncActions does nothing.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace travik::app {

class AccountSyncActions {
 public:
  enum class Phase { idle, running, offline, failed };
  // `message` accompanies the failed phase.
  using Progress = std::function<void(Phase phase, const QString& message)>;

  virtual ~AccountSyncActions() = default;
  virtual void run(const QString& cloud_uid, bool user_initiated) = 0;
  // Runs again for the last user, or the signed-in one.
  virtual void retry() = 0;
  // Empty when no run happened yet.
  virtual QString last_cloud_uid() const = 0;
  // Every later phase goes to `progress` on the main thread, and the
  // current phase again when the last success changes.
  virtual void follow_progress(Progress progress) = 0;
  // The end of the last run that completed; invalid when none did.
  virtual QDateTime last_success_at() const { return {}; }
  // The sync phase by its name: "idle", "startingBackup", "backingUp",
  // "linking", "counting", "uploading", "complete", "failedOffline",
  // "linkedExisting" or "failed"; followers hear of each change.
  virtual QString phase_name() const { return QStringLiteral("idle"); }
  // `user_id`'s review total of `day` ("yyyy-MM-dd", local), sent only
  // while that user is the one signed in.
  virtual void write_review_marker(const QString& user_id, const QString& day, int day_total) {
    (void)user_id;
    (void)day;
    (void)day_total;
  }
};

class NoSyncActions : public AccountSyncActions {
 public:
  void run(const QString&, bool) override {}
  void retry() override {}
  QString last_cloud_uid() const override { return {}; }
  void follow_progress(Progress) override {}
};

}  // namespace travik::app
