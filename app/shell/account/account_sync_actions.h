// What the account screens ask of cloud sync: a run for the signed-in user
// after a sign-in, a retry, and the progress phases that raise the
// sync-failed alert. The sync service implements it; until it is there the
// application gives NoSyncActions, which does nothing.
#pragma once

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
  // Every later phase goes to `progress` on the main thread.
  virtual void follow_progress(Progress progress) = 0;
};

class NoSyncActions : public AccountSyncActions {
 public:
  void run(const QString&, bool) override {}
  void retry() override {}
  QString last_cloud_uid() const override { return {}; }
  void follow_progress(Progress) override {}
};

}  // namespace travik::app
