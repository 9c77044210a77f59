// The account's session as sync sees it: the signed-in user, the last
// access token the account handed out, a renewal through the account (which
// refreshes once the token is near its end), and a sign-in reported only
// once its first token is here, so the run it starts can authenticate.
#pragma once

#include <QPointer>

#include "app/features/sync/sync_session.h"
#include "app/shell/account_session.h"

namespace travik::features::sync {

class AccountSyncSession final : public SyncSession {
  Q_OBJECT

 public:
  AccountSyncSession(app::AccountSession& account, QObject* parent = nullptr);

  QString user_id() const override;
  QString access_token() const override { return token_; }
  void renew(std::function<void(QString token)> done) override;

 private:
  void on_auth_event(app::AccountSession::AuthEvent event, bool has_session);

  QPointer<app::AccountSession> account_;
  QString token_;
};

}  // namespace travik::features::sync
