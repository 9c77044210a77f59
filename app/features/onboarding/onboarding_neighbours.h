// What the first run needs from features that are not on this desktop yet,
// each behind a narrow interface with the stand-in used until it lands.
#pragma once

#include <QTimer>
#include <functional>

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

// Permission to post review reminders. A desktop notification server asks
// nobody, so the stand-in answers yes on the next turn of the event loop.
class ReminderPermission {
 public:
  virtual ~ReminderPermission() = default;
  virtual void request(std::function<void(bool allowed)> done) = 0;
};

class DesktopReminderPermission final : public ReminderPermission {
 public:
  void request(std::function<void(bool)> done) override {
    QTimer::singleShot(0, [done = std::move(done)] { done(true); });
  }
};

}  // namespace travik::features::onboarding
