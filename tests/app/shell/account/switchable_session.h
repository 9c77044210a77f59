// An account session whose user the test chooses: signed out ("local")
// until `sign_in`, with no backend behind it.
#pragma once

#include <string>

#include "app/shell/account/account_session.h"

namespace travik::app::test {

class SwitchableSession final : public AccountSession {
 public:
  void sign_in(std::string user_id) {
    user_id_ = std::move(user_id);
    emit identityChanged();
  }
  void sign_out() {
    user_id_ = kLocalUserId;
    emit identityChanged();
  }
  std::string user_id() const override { return user_id_; }
  QString email() const override { return signed_in() ? QStringLiteral("learner@example.org") : QString(); }
  void fresh_access_token(TokenDone done) override { done(std::nullopt); }

 private:
  std::string user_id_ = kLocalUserId;
};

}  // namespace travik::app::test
