// The account's session as sync sees it: the signed-in user, the last
// access token the account handed out, a fresh token through the account
// (refreshed once near its end by this computer's clock), a renewal through
// the refresh token when the server refused the token, and a sign-in
// reported only once its first token is here, so the run it starts can
// authenticate.
#pragma once

#include <QPointer>

#include "app/features/sync/sync_session.h"
#include "app/shell/account/account_session.h"

namespace travik::features::sync {

class AccountSyncSession final : public SyncSession {
  Q_OBJECT

 public:
  AccountSyncSession(app::AccountSession& account, QObject* parent = nullptr);

  QString user_id() const override;
  QString access_token() const override { return token_; }
  void fresh_token(std::function<void(QString token)> done) override;
  void renew(std::function<void(QString token)> done) override;

 private:
  // Keeps the token `ask` hands over and passes it on.
  void take_token(void (app::AccountSession::*ask)(app::AccountSession::TokenDone),
                  std::function<void(QString token)> done);

  void on_auth_event(app::AccountSession::AuthEvent event, bool has_session);

  QPointer<app::AccountSession> account_;
  QString token_;
};

}  // namespace travik::features::sync
