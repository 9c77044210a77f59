/*
 * Runs Google's browser sign-in with an authorization code and PKCE. start() listens on a local
 * port and opens the authorize page; the browser's return reaches take_callback(), which hands the
 * code to exchange() for the tokens. done_ marks a sign-in as under way and state_ tells which
 * one, so late answers can be dropped. Once done_ is set, success, refusal and cancellation all
 * leave through finish().
 */
#include "app/shell/account/google_sign_in.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace travik::app {
namespace {

constexpr qint64 kMaxTokenReply = 256 * 1024;

// 32 random bytes, filled as 8 words of 4 bytes, become 43 URL-safe characters without padding.
QString random_text() {
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray sha256(const QString& text) { return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256); }

AccountFailure refused(const QString& message) { return {AccountFailure::Kind::refused, 0, {}, message}; }

}  // namespace

GoogleSignIn::GoogleSignIn(GoogleSignInConfig config, std::function<void(const QUrl&)> open_url, QObject* parent)
    : QObject(parent), config_(std::move(config)), open_url_(std::move(open_url)) {}

GoogleSignIn::~GoogleSignIn() = default;

void GoogleSignIn::start(Done done) {
  // Ends a running sign-in first, so its caller hears "cancelled" before done_ and the random
  // values are replaced.
  cancel();
  // Port 0 lets the system pick a free port, so the redirect address is known only after listening
  // starts.
  listener_ = std::make_unique<QOAuthHttpServerReplyHandler>(QHostAddress::LocalHost, 0);
  if (!listener_->isListening()) {
    listener_.reset();
    return done(std::unexpected(refused("no local port for the sign-in's answer")));
  }
  listener_->setCallbackText("Signed in. You can close this page and return to Travik.");
  connect(listener_.get(), &QAbstractOAuthReplyHandler::callbackReceived, this, &GoogleSignIn::take_callback);
  done_ = std::move(done);
  state_ = random_text();
  verifier_ = random_text();
  nonce_ = random_text();
  // Kept because the token request must repeat exactly the address sent here.
  redirect_uri_ = listener_->callback();
  QUrlQuery query;
  query.addQueryItem("client_id", config_.client_id);
  query.addQueryItem("redirect_uri", redirect_uri_);
  query.addQueryItem("response_type", "code");
  query.addQueryItem("scope", "openid email");
  query.addQueryItem("state", state_);
  // Only the hash goes through the browser; the raw nonce is handed over with the tokens, so the
  // receiver can match it to the ID token.
  query.addQueryItem("nonce", QString::fromLatin1(sha256(nonce_).toHex()));
  query.addQueryItem("code_challenge", QString::fromLatin1(sha256(verifier_).toBase64(QByteArray::Base64UrlEncoding |
                                                                                      QByteArray::OmitTrailingEquals)));
  query.addQueryItem("code_challenge_method", "S256");
  QUrl url = config_.authorize_url;
  url.setQuery(query);
  if (open_url_) open_url_(url);
}

void GoogleSignIn::cancel() {
  if (!done_) return;
  finish(std::unexpected(AccountFailure{AccountFailure::Kind::cancelled, 0, {}, {}}));
}

void GoogleSignIn::take_callback(const QVariantMap& values) {
  // Only the answer to this sign-in: its state, and a code.
  if (!done_ || values.value("state").toString() != state_) return;
  if (values.contains("error")) return finish(std::unexpected(refused(values.value("error").toString())));
  const QString code = values.value("code").toString();
  if (code.isEmpty()) return finish(std::unexpected(refused("no code in Google's answer")));
  listener_->close();
  exchange(code);
}

void GoogleSignIn::exchange(const QString& code) {
  QUrlQuery form;
  form.addQueryItem("grant_type", "authorization_code");
  form.addQueryItem("code", code);
  form.addQueryItem("client_id", config_.client_id);
  if (!config_.client_secret.isEmpty()) form.addQueryItem("client_secret", config_.client_secret);
  form.addQueryItem("redirect_uri", redirect_uri_);
  form.addQueryItem("code_verifier", verifier_);
  QNetworkRequest request(config_.token_url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  request.setTransferTimeout(30'000);
  QNetworkReply* reply = network_.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
  // Copied because finish() clears state_ and a new start() replaces it; a late reply then no
  // longer matches.
  const QString state = state_;
  connect(reply, &QNetworkReply::finished, this, [this, reply, state] {
    reply->deleteLater();
    if (!done_ || state != state_) return;  // cancelled or superseded meanwhile
    // Codes below ContentAccessDenied are connection and proxy failures. HTTP error answers go on
    // to the parsing below and, without an id_token, end as refused.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
      return finish(std::unexpected(AccountFailure{AccountFailure::Kind::offline, 0, {}, reply->errorString()}));
    // One byte over the limit is enough to tell an oversized reply from one that just fits.
    const QByteArray body = reply->read(kMaxTokenReply + 1);
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QString id_token = answer.value("id_token").toString();
    if (body.size() > kMaxTokenReply || id_token.isEmpty())
      return finish(std::unexpected(refused("Sign-in didn't complete. Try again or use another method.")));
    finish(QStringList{id_token, answer.value("access_token").toString(), nonce_});
  });
}

void GoogleSignIn::finish(AccountOutcome<QStringList> outcome) {
  // Clears the sign-in before calling out, so the callback runs once and may itself call start().
  Done done = std::move(done_);
  done_ = nullptr;
  state_.clear();
  if (listener_) listener_->close();
  if (done) done(std::move(outcome));
}

}  // namespace travik::app
