// What the first run needs from features that are not on this desktop yet,
// each behind a narrow interface with the stand-in used until it lands.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

#include "app/system/reminder_service.h"

namespace travik::features::onboarding {

// The signed-in account. Nobody can sign in yet: the stand-in is signed out
// and has nothing to sign out of.
class OnboardingAccount {
 public:
  virtual ~OnboardingAccount() = default;
  virtual bool signed_in() const = 0;
  // Signs the account out in the background; its outcome is not reported.
  virtual void sign_out() = 0;
};

class SignedOutAccount final : public OnboardingAccount {
 public:
  bool signed_in() const override { return false; }
  void sign_out() override {}
};

// Permission to post review reminders; `daily_hour` (0-23) is the hour the
// learner chose for the daily one.
class ReminderPermission {
 public:
  virtual ~ReminderPermission() = default;
  virtual void request(int daily_hour, std::function<void(bool allowed)> done) = 0;
};

// The notification service's answer: allowed when a notification server
// answers, and the first such answer turns on what the step offers: the
// daily reminder at the chosen hour and the heads-up before a streak runs
// out. Without the service (a view model made outside the application)
// nothing is allowed.
class ServiceReminderPermission final : public ReminderPermission {
 public:
  explicit ServiceReminderPermission(QPointer<system::ReminderService> service = nullptr)
      : service_(std::move(service)) {}
  void request(int daily_hour, std::function<void(bool)> done) override {
    if (service_) {
      return service_->request_authorization_if_needed(std::move(done), system::ReminderService::FirstGrant::first_run,
                                                       daily_hour);
    }
    QTimer::singleShot(0, [done = std::move(done)] { done(false); });
  }

 private:
  QPointer<system::ReminderService> service_;
};

}  // namespace travik::features::onboarding
