// Sign-in through OpenID providers against the stand-in of backend/testing:
// Google's ID tokens checked for signature, issuer, audience, expiry and
// nonce; Apple's web flow whose code serves once, within five minutes, for
// the verifier of its own challenge, and only toward allowed addresses.
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "tests/app/shell/backend/openid_stack.h"

namespace travik::app::test {
namespace {

class ProviderSignIn : public OpenIdStack {
 protected:
  // Where a GET of `url` sends the browser (its Location), or its status when it sends nowhere.
  static QString follow(const QString& url) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    // Qt 6 follows redirects by default; the manual policy leaves the Location header to be read.
    // It also stops the walk at the app's callback, whose custom scheme a network request could
    // not open.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    wait_until([&] { return reply->isFinished(); });
    // Deletion waits for the event loop, so the header and status can still be read below.
    reply->deleteLater();
    const QByteArray location = reply->rawHeader("Location");
    // A refusal comes back as text such as "status 400", which callers compare directly. With no
    // HTTP answer at all the attribute is empty and the text is just "status ", which still counts
    // as a stop in `web_sign_in`.
    if (location.isEmpty()) return "status " + reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
    return QString::fromUtf8(location);
  }

  static QString challenge_of(const QString& verifier) {
    // The S256 form of a PKCE challenge: 32 hash bytes make 44 base64 characters, the last one
    // padding, so 43 remain once it is dropped. The URL alphabet keeps '+' and '/' out of the
    // query.
    return QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  }

  // Walks Apple's web sign-in as the browser would; the app's code, or what stopped it.
  QString web_sign_in(const QString& challenge, const QString& redirect = kAppCallback) {
    QString at = web_sign_in_start(challenge, redirect);
    // Three requests are enough: the backend's start address leads to the provider, the provider's
    // answer leads back to the backend, and that leads to the app with the code.
    for (int hop = 0; hop < 3; ++hop) {
      at = follow(at);
      if (at.startsWith("status ")) return at;
      // The callback is tested before `last_hop_` is set, so that field keeps the address that
      // produced the callback. A callback without a code gives an empty string, which the size
      // check in the Apple test catches.
      if (at.startsWith(kAppCallback)) return QUrlQuery(QUrl(at)).queryItemValue("code");
      last_hop_ = at;
    }
    return "too many hops";
  }

  BackendResult exchange(const QString& code, const QString& verifier) {
    // The client has no account, so the code and the verifier alone must earn the session.
    auto c = client();
    return run([&](auto f) {
      c->auth("token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", verifier}}, f);
    });
  }

  // After a completed `web_sign_in`, the backend address carrying the provider's answer. The next
  // walk overwrites it, so a replay has to come first.
  QString last_hop_;
};

TEST_F(ProviderSignIn, GoogleTokensAreCheckedBeforeAnyoneSignsIn) {
  const QString raw_nonce = "nonce-123";
  // The token carries the hex SHA-256 of the nonce while the request carries the raw value, so the
  // server must hash one to compare it with the other.
  const QString hashed = QCryptographicHash::hash(raw_nonce.toUtf8(), QCryptographicHash::Sha256).toHex();
  auto anonymous = client();
  auto grant = [&](const QString& token, const QString& nonce) {
    return run([&](auto f) {
      anonymous->auth("token?grant_type=id_token", {{"provider", "google"}, {"id_token", token}, {"nonce", nonce}}, f);
    });
  };
  // An accepted token comes first: the refused ones below differ from it in one respect each, so
  // their failure can be put down to that difference.
  const BackendResult good = grant(mint({{"aud", kStandInGoogleClient}, {"nonce", hashed}}), raw_nonce);
  ASSERT_TRUE(good) << describe(good);
  const Account first = session_account(object_of(good), "google-user@example.org");
  const BackendResult again = grant(mint({{"aud", kStandInGoogleClient}, {"nonce", hashed}}), raw_nonce);
  EXPECT_EQ(object_of(again).value("user").toObject().value("id").toString(), first.id)
      << "the same subject, the same account";

  struct Case {
    const char* what;
    QJsonObject claims;
    QString nonce;
  };
  // Each row keeps the accepted claims and changes one thing: the audience, the raw nonce, the
  // expiry (120 seconds in the past), the issuer or the signing key. A new row should do the same,
  // or it no longer shows which check refused it.
  const Case refused[] = {
      {"another app's token", {{"aud", "someone-else"}, {"nonce", hashed}}, raw_nonce},
      {"a wrong nonce", {{"aud", kStandInGoogleClient}, {"nonce", hashed}}, "other-nonce"},
      {"an expired token", {{"aud", kStandInGoogleClient}, {"nonce", hashed}, {"expires_in", -120}}, raw_nonce},
      {"another issuer",
       {{"aud", kStandInGoogleClient}, {"nonce", hashed}, {"iss", "https://accounts.example"}},
       raw_nonce},
      {"a key the provider never published",
       {{"aud", kStandInGoogleClient}, {"nonce", hashed}, {"foreign_key", true}},
       raw_nonce},
  };
  for (const Case& c : refused) {
    const BackendResult r = grant(mint(c.claims), c.nonce);
    // The assertion must come before `error()` is read, because an accepted token would leave no
    // error to inspect.
    ASSERT_FALSE(r.has_value()) << c.what;
    EXPECT_EQ(r.error().code, "bad_id_token") << c.what << ": " << describe(r);
  }
}

// A squatter makes an account with the owner's address (confirmed by the
// server alone), befriends a second account of theirs with it and plants a
// deck. The owner's Google sign-in takes the account over as a new one:
// the squatter's friend sees nothing of the owner, and the deck is gone.
TEST_F(ProviderSignIn, ClaimingAnAddressDropsWhatTheUnconfirmedAccountMade) {
  // The random part keeps this address apart from other accounts, and the owner's token below has
  // to repeat it exactly.
  const Account squatter = sign_up("owner-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
  const Account second = sign_up();
  const std::string id = squatter.id.toStdString(), other = second.id.toStdString();
  auto as_squatter = client(&squatter);
  ASSERT_TRUE(run([&](auto f) {
    as_squatter->insert("friend_requests", {QJsonObject{{"from_user", squatter.id}, {"to_user", second.id}}}, "", f);
  }));
  auto as_second = client(&second);
  // The request's id is looked up in the database because accepting it needs the id, and the
  // insert's answer is not kept.
  const std::string request = sql("SELECT id FROM friend_requests WHERE from_user = '" + id + "'");
  ASSERT_TRUE(run([&](auto f) {
    as_second->call("accept_friend_request", {{"request_id", QString::fromStdString(request)}}, f);
  }));
  ASSERT_TRUE(run([&](auto f) {
    as_squatter->insert(
        "decks",
        {QJsonObject{
            {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"user_id", squatter.id}, {"name", "Planted"}}},
        "id", f);
  }));
  ASSERT_TRUE(run([&](auto f) {
    as_squatter->insert(
        "nudges", {QJsonObject{{"sender", squatter.id}, {"recipient", second.id}, {"payload_kind", "tap"}}}, "", f);
  }));
  // Gives the profile a name so that its later absence means it was removed, not that it was never
  // set.
  sql("UPDATE profiles SET display_name = 'The owner' WHERE id = '" + id + "'");
  // One friendship is stored as two rows, one from each side, and the OR matches both. Without
  // this check the zero counts after the takeover could pass on data that was never there.
  ASSERT_EQ(sql("SELECT count(*) FROM friendships WHERE user_id = '" + id + "' OR friend_id = '" + id + "'"), "2");

  auto anonymous = client();
  // The token names a new subject, "owner-1", so the address is the only thing linking it to the
  // squatter's account. It has no nonce, and the request sends none either.
  const BackendResult owner = run([&](auto f) {
    anonymous->auth(
        "token?grant_type=id_token",
        {{"provider", "google"},
         {"id_token", mint({{"aud", kStandInGoogleClient}, {"email", squatter.email}, {"sub", "owner-1"}})}},
        f);
  });
  ASSERT_TRUE(owner) << describe(owner);
  const Account claimed = session_account(object_of(owner), squatter.email);
  // The same id is what makes the checks below meaningful: a new account would trivially have no
  // friends or decks.
  ASSERT_EQ(claimed.id, squatter.id) << "the account is taken over, not duplicated";

  struct Left {
    const char* what;
    std::string query;
  };
  // Each query must count zero. The display name uses count(column), which skips NULLs, so the
  // profile row may remain as long as its name is cleared.
  const Left gone[] = {
      {"friendships", "SELECT count(*) FROM friendships WHERE user_id = '" + id + "' OR friend_id = '" + id + "'"},
      {"requests", "SELECT count(*) FROM friend_requests WHERE from_user = '" + id + "' OR to_user = '" + id + "'"},
      {"streaks", "SELECT count(*) FROM friend_streaks WHERE user_a = '" + id + "' OR user_b = '" + id + "'"},
      {"nudges", "SELECT count(*) FROM nudges WHERE sender = '" + id + "' OR recipient = '" + id + "'"},
      {"decks", "SELECT count(*) FROM decks WHERE user_id = '" + id + "'"},
      {"the display name", "SELECT count(display_name) FROM profiles WHERE id = '" + id + "'"},
  };
  for (const Left& left : gone) EXPECT_EQ(sql(left.query), "0") << left.what;

  // The squatter's friend reads none of the owner's counts.
  auto as_owner = client(&claimed);
  // Gives the owner something to leak: six reviews dated today in UTC, inside the seven days the
  // friend asks for below. An empty answer then comes from the missing friendship, not from
  // missing data.
  ASSERT_TRUE(run([&](auto f) {
    as_owner->insert("daily_review_marker",
                     {QJsonObject{{"user_id", claimed.id},
                                  {"review_date", QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate)},
                                  {"review_count", 6}}},
                     "user_id,review_date", f);
  }));
  // `as_second` was opened while the friendship still existed, so this also shows that an old
  // session keeps no view of the account.
  const QJsonArray seen = rows_of(run([&](auto f) { as_second->call("get_friend_review_counts", {{"days", 7}}, f); }));
  EXPECT_TRUE(seen.isEmpty()) << QJsonDocument(seen).toJson().toStdString();
  EXPECT_EQ(sql("SELECT count(*) FROM friendships WHERE user_id = '" + other + "'"), "0");
}

TEST_F(ProviderSignIn, AppleCodesServeOnceForTheirOwnVerifier) {
  // 64 characters fits the 43 to 128 that PKCE allows for a verifier.
  const QString verifier = QString(64, 'v');
  const QString code = web_sign_in(challenge_of(verifier));
  // Tells a code from the texts `web_sign_in` returns on failure: "status 400" has 10 characters
  // and "too many hops" has 13, so neither passes 20.
  ASSERT_GT(code.size(), 20) << code.toStdString();
  const BackendResult signed_in = exchange(code, verifier);
  ASSERT_TRUE(signed_in) << describe(signed_in);
  EXPECT_EQ(object_of(signed_in).value("user").toObject().value("email").toString(), "apple-user@example.org");

  EXPECT_FALSE(exchange(code, verifier).has_value()) << "a replayed code";
  EXPECT_FALSE(exchange(QString(43, 'x'), verifier).has_value()) << "a code nobody issued";
  // Must run before the next `web_sign_in`, which would replace the address of the flow that has
  // just been finished.
  EXPECT_EQ(follow(last_hop_), "status 400") << "the provider's answer replayed";

  // One fresh code serves both checks. The first exchange fails on the verifier; the second brings
  // the right verifier and still fails, because the first attempt used the code up.
  const QString other = web_sign_in(challenge_of(QString(64, 'w')));
  EXPECT_FALSE(exchange(other, verifier).has_value()) << "another flow's verifier";
  EXPECT_FALSE(exchange(other, QString(64, 'w')).has_value()) << "a wrong verifier spends the code";

  // A new, unused code with its matching verifier, so that its age is the only reason left to
  // refuse it.
  const QString late = web_sign_in(challenge_of(verifier));
  // Moves the start of every stored flow back six minutes, one past the limit, instead of making
  // the test wait.
  sql("UPDATE auth.flow_states SET created_at = now() - interval '6 minutes'");
  EXPECT_FALSE(exchange(late, verifier).has_value()) << "a code past five minutes";

  // Here `web_sign_in` returns the refusing status itself, so the browser was never sent to the
  // foreign address.
  EXPECT_EQ(web_sign_in(challenge_of(verifier), "https://evil.example/steal"), "status 400");
  // "short" is 5 characters, where an S256 challenge has 43.
  EXPECT_EQ(web_sign_in("short"), "status 400") << "a challenge is required";
}

// Someone (B) who types the owner's address at sign-up, with B's own
// password, before or after the owner's first sign-in with Google; the
// server confirming addresses at once (the parameter) or by mail.
class AddressOwner : public ProviderSignIn, public ::testing::WithParamInterface<bool> {
 protected:
  LocalBackendOptions options() const override {
    // Starts from the parent's options so that the provider settings and the allowed callback stay
    // in place; only the confirmation mode differs.
    LocalBackendOptions o = ProviderSignIn::options();
    o.autoconfirm = GetParam();
    return o;
  }

  BackendResult google(const QString& subject, const QString& email) {
    auto c = client();
    // Callers choose the subject and the address separately: the same subject stands for the same
    // Google user coming back. No nonce is put in the token or sent with it.
    const QString token = mint({{"aud", kStandInGoogleClient}, {"sub", subject}, {"email", email}});
    return run([&](auto f) { c->auth("token?grant_type=id_token", {{"provider", "google"}, {"id_token", token}}, f); });
  }

  // Opens the last confirmation link mailed to `email`, as its owner's browser would.
  void open_confirmation(const QString& email) {
    const QString link = mailed_link(email, "Confirm");
    // A fatal assertion in a helper leaves the helper, not the test. It keeps an empty link from
    // being followed, but the calling test goes on.
    ASSERT_FALSE(link.isEmpty()) << "no confirmation mailed to " << email.toStdString();
    EXPECT_EQ(follow(link), "status 200");
  }

  // Sets a new password through the reset link mailed to `email`.
  void reset_password(const QString& email, const QString& password) {
    auto c = client();
    ASSERT_TRUE(run([&](auto f) { c->auth("recover", {{"email", email}}, f); }));
    // The link is only taken apart for its token; the form below is posted without opening the
    // page first.
    const QString token = QUrlQuery(QUrl(mailed_link(email, "Reset"))).queryItemValue("token");
    ASSERT_FALSE(token.isEmpty());
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(backend().url()) + "/auth/v1/reset"));
    // The reset endpoint is fed as a browser form would feed it, not with the JSON the other
    // account calls use.
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = network.post(
        request, QUrlQuery{{"token", token}, {"password", password}}.toString(QUrl::FullyEncoded).toUtf8());
    wait_until([&] { return reply->isFinished(); });
    reply->deleteLater();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
  }

  // The deck ids the holder of `token` reads, or what refused them.
  std::string decks_read_with(const QString& token) {
    auto c = client();
    // The bare token is set on a client without an account, so the answer depends on that session
    // alone.
    c->set_session_token(token);
    const BackendResult read = run([&](auto f) { c->read("decks", query({{"select", "id"}}), f); });
    // Keeps two outcomes apart: a session that has ended gives "refused 401", while a live session
    // that sees no decks gives an empty string.
    if (!read) return "refused " + std::to_string(read.error().status);
    QStringList ids;
    for (const auto& row : json_of(read).value_or(QJsonDocument()).array())
      ids << row.toObject().value("id").toString();
    return ids.join(",").toStdString();
  }

  // Writes as the owner, so it also needs the owner's session to be working.
  void keep_a_deck(const Account& owner, const QString& id) {
    auto c = client(&owner);
    ASSERT_TRUE(run([&](auto f) {
      c->insert("decks",
                {QJsonObject{{"id", id},
                             {"user_id", owner.id},
                             {"name", "Private"},
                             {"description", ""},
                             {"updated_at", "2030-01-01T00:00:00Z"}}},
                "id", f);
    }));
  }

  // The address is fixed, so the tests count on a database that has no account for it when they
  // start.
  const QString owner_email = "owner@example.org";
  const QString b_password = "b's own password";
};

TEST_P(AddressOwner, APasswordSetByWhoeverTypedTheAddressNeverReachesTheOwnersDecks) {
  const BackendResult squatted = sign_up_with(owner_email, b_password);
  ASSERT_TRUE(squatted) << describe(squatted);
  const QJsonObject answer = object_of(squatted);
  // With confirmation at once B holds a session; otherwise the address's owner gets a mail.
  const QString b_session = answer.value("access_token").toString();
  // The two modes answer in different shapes: with a session the user sits under "user", without
  // one the user's fields are at the top level.
  const QString squatted_id =
      GetParam() ? answer.value("user").toObject().value("id").toString() : answer.value("id").toString();
  ASSERT_FALSE(squatted_id.isEmpty()) << QJsonDocument(answer).toJson().toStdString();

  const BackendResult signed_in = google("google-owner", owner_email);
  ASSERT_TRUE(signed_in) << describe(signed_in);
  const Account owner = session_account(object_of(signed_in), owner_email);
  EXPECT_EQ(owner.id, squatted_id) << "the account and its rows stay with the address's owner";
  // The order is the point here: the mail from B's sign-up is opened after Google has proved the
  // owner, and that late confirmation must not bring B's password back.
  if (!GetParam()) open_confirmation(owner_email);  // the owner opens B's mail later on
  keep_a_deck(owner, "owner-deck");

  const BackendResult b_again = password_sign_in(owner_email, b_password);
  EXPECT_FALSE(b_again.has_value()) << "B's password still signs in: " << describe(b_again);
  if (b_again)
    EXPECT_EQ(decks_read_with(object_of(b_again).value("access_token").toString()), "") << "B reads the owner's decks";
  // Runs only in the at-once mode, since by mail B never got a session. A 401 is asked for rather
  // than an empty list: the session itself must have ended.
  if (!b_session.isEmpty()) EXPECT_EQ(decks_read_with(b_session), "refused 401") << "B's session from the sign-up";

  // The same subject as before, now with B's attempts in between, to show that shutting B out cost
  // the owner nothing.
  const BackendResult again = google("google-owner", owner_email);
  ASSERT_TRUE(again) << describe(again);
  EXPECT_EQ(decks_read_with(object_of(again).value("access_token").toString()), "owner-deck")
      << "the owner comes back to the same account";
}

// The owner opens the mail B's sign-up sent before ever using Google: the
// address is proved, but the password is still B's.
TEST_P(AddressOwner, ConfirmingSomeoneElsesSignUpDoesNotMakeTheirPasswordTheOwners) {
  const BackendResult squatted = sign_up_with(owner_email, b_password);
  ASSERT_TRUE(squatted) << describe(squatted);
  // Unlike the test above, the mail is opened before the first Google sign-in, so the server meets
  // an account whose address is already confirmed when it has to drop the password.
  if (!GetParam()) open_confirmation(owner_email);

  const BackendResult signed_in = google("google-owner", owner_email);
  ASSERT_TRUE(signed_in) << describe(signed_in);
  const Account owner = session_account(object_of(signed_in), owner_email);
  keep_a_deck(owner, "owner-deck");

  const BackendResult b_again = password_sign_in(owner_email, b_password);
  EXPECT_FALSE(b_again.has_value()) << "B's password still signs in: " << describe(b_again);
  if (b_again) {
    EXPECT_EQ(decks_read_with(object_of(b_again).value("access_token").toString()), "") << "B reads the owner's decks";
  }
}

TEST_P(AddressOwner, AnAddressAProviderVouchedForCannotBeSignedUpAgain) {
  const BackendResult signed_in = google("google-owner", owner_email);
  ASSERT_TRUE(signed_in) << describe(signed_in);
  const Account owner = session_account(object_of(signed_in), owner_email);
  keep_a_deck(owner, "owner-deck");

  // Google alone created this account, without a password, yet the sign-up must be refused in both
  // modes.
  const BackendResult squatted = sign_up_with(owner_email, b_password);
  ASSERT_FALSE(squatted.has_value()) << describe(squatted);
  EXPECT_EQ(squatted.error().code, "user_already_exists");
  const BackendResult b_in = password_sign_in(owner_email, b_password);
  ASSERT_FALSE(b_in.has_value()) << describe(b_in);
  // The code is that of a wrong password, so B's refused sign-up left no password waiting for a
  // confirmation.
  EXPECT_EQ(b_in.error().code, "invalid_credentials");
  // Uses the session from before B's attempts, which must not have ended it.
  EXPECT_EQ(decks_read_with(owner.access_token), "owner-deck");
}

TEST_P(AddressOwner, APasswordItsOwnerSetThroughTheMailKeepsWorkingBesideGoogle) {
  const BackendResult signed_up = sign_up_with(owner_email, "first password");
  ASSERT_TRUE(signed_up) << describe(signed_up);
  // This is the difference from the tests above: the password is set through a link that only the
  // mailbox's reader has, so the later Google sign-in has to leave it in place.
  reset_password(owner_email, "the owner's own password");  // proves the mailbox, whichever the mode

  const BackendResult signed_in = google("google-owner", owner_email);
  ASSERT_TRUE(signed_in) << describe(signed_in);
  const Account owner = session_account(object_of(signed_in), owner_email);
  keep_a_deck(owner, "owner-deck");
  const BackendResult by_password = password_sign_in(owner_email, "the owner's own password");
  ASSERT_TRUE(by_password) << describe(by_password);
  EXPECT_EQ(decks_read_with(object_of(by_password).value("access_token").toString()), "owner-deck");
}

// The lambda names the two runs, so a failure ends in "AtOnce" or "ByMail" instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(Confirmation, AddressOwner, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "AtOnce" : "ByMail"; });

}  // namespace
}  // namespace travik::app::test
