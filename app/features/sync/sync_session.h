// What sync needs of the signed-in account: who is signed in, a current
// access token, a renewal when the server no longer takes it, and word of
// each sign-in and sign-out. The account service provides it; tests sign
// in against the local backend directly.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace travik::features::sync {

class SyncSession : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The signed-in cloud user's id; empty when nobody is signed in.
  virtual QString user_id() const = 0;
  virtual QString access_token() const = 0;
  // A token good for the next minute by this computer's clock (main thread);
  // `done` gets it, or an empty text when there is none.
  virtual void fresh_token(std::function<void(QString token)> done) { done(access_token()); }
  // Renews the session after the server refused its token (main thread);
  // `done` gets the new token, or an empty text when the session could not
  // be renewed.
  virtual void renew(std::function<void(QString token)> done) = 0;

 signals:
  // A sign-in flow finished (not a restored session or a token refresh).
  void signedIn();
  void signedOut();
  // The account reached the server (a session renewed over the network).
  void serverReached();
};

}  // namespace travik::features::sync
