// The first run's view of the application's account: signed in when the
// session holds a user; signing out goes through the account view model,
// which reports it as every other sign-out.
#pragma once

#include <QPointer>

#include "app/shell/account/account_view_model.h"
#include "app/shell/account/account_session.h"
#include "onboarding_neighbours.h"

namespace travik::features::onboarding {

class SessionOnboardingAccount final : public OnboardingAccount {
 public:
  SessionOnboardingAccount(QPointer<app::AccountSession> session, QPointer<app::AccountViewModel> account)
      : session_(std::move(session)), account_(std::move(account)) {}

  bool signed_in() const override { return session_ && session_->signed_in(); }
  void sign_out() override {
    if (account_) account_->signOut();
  }

 private:
  QPointer<app::AccountSession> session_;
  QPointer<app::AccountViewModel> account_;
};

}  // namespace travik::features::onboarding
