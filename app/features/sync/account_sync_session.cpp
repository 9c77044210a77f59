/*
 * Gives sync its view of the account by listening to auth events and asking for tokens. Both kinds
 * of token request run through take_token, which stores the answer before passing it to the
 * caller.
 */
#include "app/features/sync/account_sync_session.h"

namespace travik::features::sync {

using AuthEvent = app::AccountSession::AuthEvent;

AccountSyncSession::AccountSyncSession(app::AccountSession& account, QObject* parent)
    : SyncSession(parent), account_(&account) {
  connect(&account, &app::AccountSession::authEvent, this, &AccountSyncSession::on_auth_event);
  // An account signed in before this object existed gets its token fetched here, without a
  // signedIn signal.
  if (account.signed_in()) fresh_token([](const QString&) {});
}

QString AccountSyncSession::user_id() const {
  if (!account_ || !account_->signed_in()) return {};
  return QString::fromStdString(account_->user_id());
}

void AccountSyncSession::take_token(void (app::AccountSession::*ask)(app::AccountSession::TokenDone),
                                    std::function<void(QString token)> done) {
  // With the account gone, the caller still gets an answer, an empty token, and token_ keeps its
  // value.
  if (!account_) return done({});
  ((*account_).*ask)([this, guard = QPointer<AccountSyncSession>(this), done](std::optional<QString> token) {
    // The answer may arrive after this object is destroyed, so the guard covers the member write;
    // done runs either way.
    if (guard) token_ = token.value_or(QString());
    done(token.value_or(QString()));
  });
}

void AccountSyncSession::fresh_token(std::function<void(QString token)> done) {
  take_token(&app::AccountSession::fresh_access_token, std::move(done));
}

void AccountSyncSession::renew(std::function<void(QString token)> done) {
  take_token(&app::AccountSession::renew_access_token, std::move(done));
}

void AccountSyncSession::on_auth_event(AuthEvent event, bool has_session) {
  switch (event) {
    case AuthEvent::signed_in:
      fresh_token([this, guard = QPointer<AccountSyncSession>(this)](const QString& token) {
        if (guard && !token.isEmpty()) emit signedIn();
      });
      return;
    case AuthEvent::signed_out:
    case AuthEvent::user_deleted:
      // Cleared before the signal, so a slot that reads access_token() finds it empty.
      token_.clear();
      emit signedOut();
      return;
    case AuthEvent::token_refreshed:
      if (has_session) fresh_token([](const QString&) {});
      emit serverReached();
      return;
    default:
      if (has_session) fresh_token([](const QString&) {});
      return;
  }
}

}  // namespace travik::features::sync
