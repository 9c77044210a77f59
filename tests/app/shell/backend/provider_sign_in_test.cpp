// Sign-in through OpenID providers against the stand-in of backend/testing:
// Google's ID tokens checked for signature, issuer, audience, expiry and
// nonce; Apple's web flow whose code serves once, within five minutes, for
// the verifier of its own challenge, and only toward allowed addresses.
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "tests/app/shell/backend/backend_stack.h"

namespace travik::app::test {
namespace {

const QString kGoogleClient = "google-client";
const QString kAppleClient = "apple-client";
const QString kCallback = "travik://auth-callback";

class ProviderSignIn : public BackendStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    o.redirect_allow_list = {kCallback.toStdString()};
    const std::string id = provider.url();
    o.settings_json["google"] = "{\"issuer\": \"" + id + "\", \"jwks_url\": \"" + id + "/jwks\", \"client_ids\": [\"" +
                                kGoogleClient.toStdString() + "\"]}";
    o.settings_json["apple"] = "{\"issuer\": \"" + id + "\", \"jwks_url\": \"" + id + "/jwks\", \"authorize_url\": \"" +
                               id + "/authorize\", \"token_url\": \"" + id + "/token\", \"client_id\": \"" +
                               kAppleClient.toStdString() + "\", \"client_secret\": \"s\"}";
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

  // Where a GET of `url` sends the browser (its Location), or its status when it sends nowhere.
  static QString follow(const QString& url) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    wait_until([&] { return reply->isFinished(); });
    reply->deleteLater();
    const QByteArray location = reply->rawHeader("Location");
    if (location.isEmpty()) return "status " + reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
    return QString::fromUtf8(location);
  }

  static QString challenge_of(const QString& verifier) {
    return QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  }

  // Walks Apple's web sign-in as the browser would; the app's code, or what stopped it.
  QString web_sign_in(const QString& challenge, const QString& redirect = kCallback) {
    QUrlQuery start{{"provider", "apple"}, {"redirect_to", redirect}, {"code_challenge", challenge},
                    {"code_challenge_method", "s256"}};
    QString at = QString::fromStdString(backend().url()) + "/auth/v1/authorize?" + start.toString(QUrl::FullyEncoded);
    for (int hop = 0; hop < 3; ++hop) {
      at = follow(at);
      if (at.startsWith("status ")) return at;
      if (at.startsWith(kCallback)) return QUrlQuery(QUrl(at)).queryItemValue("code");
      last_hop_ = at;
    }
    return "too many hops";
  }

  BackendResult exchange(const QString& code, const QString& verifier) {
    auto c = client();
    return run([&](auto f) { c->auth("token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", verifier}}, f); });
  }

  testing::OpenIdStandIn provider;
  QString last_hop_;
};

TEST_F(ProviderSignIn, GoogleTokensAreCheckedBeforeAnyoneSignsIn) {
  const QString raw_nonce = "nonce-123";
  const QString hashed = QCryptographicHash::hash(raw_nonce.toUtf8(), QCryptographicHash::Sha256).toHex();
  auto anonymous = client();
  auto grant = [&](const QString& token, const QString& nonce) {
    return run([&](auto f) {
      anonymous->auth("token?grant_type=id_token", {{"provider", "google"}, {"id_token", token}, {"nonce", nonce}}, f);
    });
  };
  const BackendResult good = grant(mint({{"aud", kGoogleClient}, {"nonce", hashed}}), raw_nonce);
  ASSERT_TRUE(good) << describe(good);
  const Account first = session_account(object_of(good), "google-user@example.org");
  const BackendResult again = grant(mint({{"aud", kGoogleClient}, {"nonce", hashed}}), raw_nonce);
  EXPECT_EQ(object_of(again).value("user").toObject().value("id").toString(), first.id) << "the same subject, the same account";

  struct Case {
    const char* what;
    QJsonObject claims;
    QString nonce;
  };
  const Case refused[] = {
      {"another app's token", {{"aud", "someone-else"}, {"nonce", hashed}}, raw_nonce},
      {"a wrong nonce", {{"aud", kGoogleClient}, {"nonce", hashed}}, "other-nonce"},
      {"an expired token", {{"aud", kGoogleClient}, {"nonce", hashed}, {"expires_in", -120}}, raw_nonce},
      {"another issuer", {{"aud", kGoogleClient}, {"nonce", hashed}, {"iss", "https://accounts.example"}}, raw_nonce},
      {"a key the provider never published", {{"aud", kGoogleClient}, {"nonce", hashed}, {"foreign_key", true}}, raw_nonce},
  };
  for (const Case& c : refused) {
    const BackendResult r = grant(mint(c.claims), c.nonce);
    ASSERT_FALSE(r.has_value()) << c.what;
    EXPECT_EQ(r.error().code, "bad_id_token") << c.what << ": " << describe(r);
  }
}

TEST_F(ProviderSignIn, AppleCodesServeOnceForTheirOwnVerifier) {
  const QString verifier = QString(64, 'v');
  const QString code = web_sign_in(challenge_of(verifier));
  ASSERT_GT(code.size(), 20) << code.toStdString();
  const BackendResult signed_in = exchange(code, verifier);
  ASSERT_TRUE(signed_in) << describe(signed_in);
  EXPECT_EQ(object_of(signed_in).value("user").toObject().value("email").toString(), "apple-user@example.org");

  EXPECT_FALSE(exchange(code, verifier).has_value()) << "a replayed code";
  EXPECT_FALSE(exchange(QString(43, 'x'), verifier).has_value()) << "a code nobody issued";
  EXPECT_EQ(follow(last_hop_), "status 400") << "the provider's answer replayed";

  const QString other = web_sign_in(challenge_of(QString(64, 'w')));
  EXPECT_FALSE(exchange(other, verifier).has_value()) << "another flow's verifier";
  EXPECT_FALSE(exchange(other, QString(64, 'w')).has_value()) << "a wrong verifier spends the code";

  const QString late = web_sign_in(challenge_of(verifier));
  sql("UPDATE auth.flow_states SET created_at = now() - interval '6 minutes'");
  EXPECT_FALSE(exchange(late, verifier).has_value()) << "a code past five minutes";

  EXPECT_EQ(web_sign_in(challenge_of(verifier), "https://evil.example/steal"), "status 400");
  EXPECT_EQ(web_sign_in("short"), "status 400") << "a challenge is required";
}

}  // namespace
}  // namespace travik::app::test
