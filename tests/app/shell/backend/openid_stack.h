// The real stack with the OpenID provider stand-in of backend/testing
// serving as Google and Apple, and the mail the server leaves in its outbox.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "tests/app/shell/backend/backend_stack.h"

namespace travik::app::test {

inline const QString kStandInGoogleClient = "google-client";
inline const QString kStandInAppleClient = "apple-client";
// The app's address the web sign-in and the mailed links may return to.
inline const QString kAppCallback = "travik://auth-callback";

class OpenIdStack : public BackendStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    o.redirect_allow_list = {kAppCallback.toStdString()};
    const std::string id = provider.url();
    o.settings_json["google"] = "{\"issuer\": \"" + id + "\", \"jwks_url\": \"" + id + "/jwks\", \"client_ids\": [\"" +
                                kStandInGoogleClient.toStdString() + "\"]}";
    o.settings_json["apple"] = "{\"issuer\": \"" + id + "\", \"jwks_url\": \"" + id + "/jwks\", \"authorize_url\": \"" +
                               id + "/authorize\", \"token_url\": \"" + id + "/token\", \"client_id\": \"" +
                               kStandInAppleClient.toStdString() + "\", \"client_secret\": \"s\"}";
    return o;
  }

  // The stand-in's token for these claims.
  QString mint(QJsonObject claims) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(provider.url()) + "/mint"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.post(request, QJsonDocument(claims).toJson());
    wait_until([&] { return reply->isFinished(); });
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object().value("id_token").toString();
  }

  // `path`: the sign-up with its query ("signup?redirect_to=...").
  BackendResult sign_up_with(const QString& email, const QString& password, const QString& path = "signup") {
    auto c = client();
    return run([&](auto f) { c->auth(path, {{"email", email}, {"password", password}}, f); });
  }

  BackendResult password_sign_in(const QString& email, const QString& password) {
    auto c = client();
    return run([&](auto f) { c->auth("token?grant_type=password", {{"email", email}, {"password", password}}, f); });
  }

  // The last link mailed to `email`, whose subject starts with `subject`.
  QString mailed_link(const QString& email, const std::string& subject) {
    const std::string body = sql("SELECT body FROM auth.outbox WHERE recipient = '" + email.toStdString() +
                                 "' AND subject LIKE '" + subject + "%' ORDER BY id DESC LIMIT 1");
    const size_t start = body.find("http");
    return start == std::string::npos ? QString()
                                      : QString::fromStdString(body.substr(start, body.find('\n', start) - start));
  }

  // Where the app sends the browser to start Apple's web sign-in.
  QString web_sign_in_start(const QString& challenge, const QString& redirect = kAppCallback) const {
    QUrlQuery start{{"provider", "apple"},
                    {"redirect_to", redirect},
                    {"code_challenge", challenge},
                    {"code_challenge_method", "s256"}};
    return QString::fromStdString(backend_->url()) + "/auth/v1/authorize?" + start.toString(QUrl::FullyEncoded);
  }

  testing::OpenIdStandIn provider;
};

}  // namespace travik::app::test
