// Google's sign-in for an installed application: the system browser on
// Google's consent page, back to a one-time listener on 127.0.0.1, the code
// exchanged with its PKCE verifier. The answer is only taken with the
// `state` this sign-in sent; Google is given the SHA-256 of a fresh nonce
// and the backend the nonce itself, so an ID token cannot be replayed.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

#include "app/shell/account/account_actions.h"

class QOAuthHttpServerReplyHandler;

namespace travik::app {

struct GoogleSignInConfig {
  QString client_id;
  QString client_secret;  // a desktop client's, which Google does not treat as secret; may be empty
  QUrl authorize_url{"https://accounts.google.com/o/oauth2/v2/auth"};
  QUrl token_url{"https://oauth2.googleapis.com/token"};
};

class GoogleSignIn : public QObject {
  Q_OBJECT

 public:
  // The ID token, Google's access token and the raw nonce.
  using Done = std::function<void(AccountOutcome<QStringList>)>;

  GoogleSignIn(GoogleSignInConfig config, std::function<void(const QUrl&)> open_url, QObject* parent = nullptr);
  ~GoogleSignIn() override;

  void start(Done done);
  void cancel();

 private:
  void take_callback(const QVariantMap& values);
  void exchange(const QString& code);
  void finish(AccountOutcome<QStringList> outcome);

  GoogleSignInConfig config_;
  std::function<void(const QUrl&)> open_url_;
  QNetworkAccessManager network_;
  std::unique_ptr<QOAuthHttpServerReplyHandler> listener_;
  QString state_;
  QString verifier_;
  QString nonce_;
  QString redirect_uri_;
  Done done_;
};

}  // namespace travik::app
