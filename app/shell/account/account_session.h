// Who is signed in, for every feature that talks to the backend or keeps
// rows per user: the user id read at each use ("local" while signed out), a
// fresh access token for a call, and the authentication events as they
// happen. The account service implements it; tests give a fake.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace travik::app {

inline constexpr const char* kLocalUserId = "local";

class AccountSession : public QObject {
  Q_OBJECT

 public:
  enum class AuthEvent {
    initial_session,
    signed_in,
    token_refreshed,
    user_updated,
    signed_out,
    user_deleted,
    password_recovery,
    mfa_challenge_verified,
  };
  Q_ENUM(AuthEvent)

  using QObject::QObject;

  // The signed-in user's id as upper-case UUID text, "local" when signed out.
  virtual std::string user_id() const = 0;
  bool signed_in() const { return user_id() != kLocalUserId; }
  // The signed-in user's e-mail address; empty when signed out or when the account has none.
  virtual QString email() const = 0;
  // A session may be stored, but the keychain holding it could not be read
  // (locked, no service): the user counts as signed out until it can be.
  virtual bool keychain_locked() const { return false; }
  // The keychain could not be read, and an account was signed in on this
  // computer and never signed out: its decks are kept under its id, out of
  // sight until the sign-in can be read.
  virtual bool keychain_holds_account() const { return false; }
  // An access token valid for at least the next minute (refreshed first when
  // needed, one refresh at a time), or nothing when signed out or the
  // backend cannot be reached. Answers on the main thread.
  using TokenDone = std::function<void(std::optional<QString>)>;
  virtual void fresh_access_token(TokenDone done) = 0;
  // The backend refused the access token it was given (expired by the
  // server's clock, which this computer's may trail): a new one through the
  // refresh token, whatever this computer's clock says, joining a refresh
  // under way. Nothing when the backend refuses the refresh (the session then
  // ends: the learner signs in again) or cannot be reached.
  virtual void renew_access_token(TokenDone done) { fresh_access_token(std::move(done)); }

 signals:
  // `has_session` tells whether the event carries a session.
  void authEvent(travik::app::AccountSession::AuthEvent event, bool has_session);
  // The user id or e-mail changed.
  void identityChanged();
  void keychainLockedChanged();
  // The sign-in methods the backend can complete became known or changed.
  void signInMethodsChanged();
};

}  // namespace travik::app
