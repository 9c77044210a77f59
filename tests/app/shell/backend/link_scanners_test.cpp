// Mail scanners check the links of a mail with HEAD (some with OPTIONS)
// before anyone clicks. Such a look answers without using the link up,
// opening a session or handing out a token; only the person's own request
// (the browser's GET, or the form's POST) does.
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <functional>

#include "tests/app/shell/backend/openid_stack.h"

namespace travik::app::test {
namespace {

// What a server answered one request, redirects not followed.
struct LinkAnswer {
  int status = 0;
  QString location;
  QByteArray head;  // every header line
  QByteArray body;
};

class LinkScanners : public OpenIdStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o = OpenIdStack::options();
    o.autoconfirm = false;
    return o;
  }

  // `method` ("HEAD", "OPTIONS", "GET" or "POST" with a form) sent to `url`.
  static LinkAnswer send(const QByteArray& method, const QString& url, const QUrlQuery& form = {}) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = nullptr;
    if (method == "HEAD") {
      reply = network.head(request);
    } else if (method == "GET") {
      reply = network.get(request);
    } else if (method == "POST") {
      request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
      reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    } else {
      reply = network.sendCustomRequest(request, method);
    }
    wait_until([&] { return reply->isFinished(); });
    reply->deleteLater();
    LinkAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.location = QString::fromUtf8(reply->rawHeader("Location"));
    for (const auto& [name, value] : reply->rawHeaderPairs()) answer.head += name + ": " + value + "\n";
    answer.body = reply->readAll();
    return answer;
  }

  // Everything a used link, a session or a sign-in leaves in the database.
  std::string traces() {
    return sql(
        "SELECT 'used links ' || (SELECT count(*) FROM auth.one_time_tokens WHERE used_at IS NOT NULL)"
        " || ', sessions ' || (SELECT count(*) FROM auth.sessions)"
        " || ', refresh tokens ' || (SELECT count(*) FROM auth.refresh_tokens)"
        " || ', confirmed ' || (SELECT count(*) FROM auth.users WHERE email_confirmed_at IS NOT NULL)"
        " || ', passwords ' || (SELECT md5(string_agg(coalesce(encrypted_password, ''), ',' ORDER BY id))"
        "                       FROM auth.users)"
        " || ', web sign-ins ' || (SELECT count(*) FROM auth.flow_states)"
        " || ', web sign-ins answered ' || (SELECT count(*) FROM auth.flow_states WHERE state_hash IS NULL)");
  }
};

TEST_F(LinkScanners, ALookUsesNoLinkUpAndOnlyThePersonsRequestDoes) {
  struct Link {
    const char* what;
    // Makes the link; the addresses a scanner would look at.
    std::function<QStringList()> make;
    // The person's own request on the first of them, checked.
    std::function<void(const QStringList& looked_at)> use;
  };
  const Link links[] = {
      {"sign-up confirmation",
       [&] {
         EXPECT_TRUE(sign_up_with("plain@example.org", "correct horse").has_value());
         return QStringList{mailed_link("plain@example.org", "Confirm")};
       },
       [&](const QStringList& at) {
         const LinkAnswer opened = send("GET", at[0]);
         EXPECT_EQ(opened.status, 200) << opened.body.toStdString();
         EXPECT_TRUE(opened.body.contains("Account confirmed")) << opened.body.toStdString();
         EXPECT_TRUE(password_sign_in("plain@example.org", "correct horse").has_value());
       }},
      {"sign-up confirmation that returns to the app",
       [&] {
         EXPECT_TRUE(
             sign_up_with("back@example.org", "correct horse", "signup?redirect_to=travik%3A%2F%2Fauth-callback")
                 .has_value());
         return QStringList{mailed_link("back@example.org", "Confirm")};
       },
       [&](const QStringList& at) {
         const LinkAnswer opened = send("GET", at[0]);
         EXPECT_EQ(opened.status, 302);
         EXPECT_TRUE(opened.location.startsWith(kAppCallback)) << opened.location.toStdString();
         EXPECT_TRUE(opened.location.contains("#access_token=")) << opened.location.toStdString();
         EXPECT_TRUE(opened.location.contains("refresh_token=")) << opened.location.toStdString();
       }},
      {"password reset, its page and its form",
       [&] {
         EXPECT_TRUE(sign_up_with("reset@example.org", "correct horse").has_value());
         auto c = client();
         EXPECT_TRUE(run([&](auto d) { c->auth("recover", {{"email", "reset@example.org"}}, d); }));
         return QStringList{mailed_link("reset@example.org", "Reset"),
                            QString::fromStdString(backend_->url()) + "/auth/v1/reset"};
       },
       [&](const QStringList& at) {
         const LinkAnswer page = send("GET", at[0]);
         EXPECT_EQ(page.status, 200);
         EXPECT_TRUE(page.body.contains("<form")) << page.body.toStdString();
         const QString token = QUrlQuery(QUrl(at[0])).queryItemValue("token");
         EXPECT_EQ(send("POST", at[1], QUrlQuery{{"token", token}, {"password", "a new horse staple"}}).status, 200);
         EXPECT_TRUE(password_sign_in("reset@example.org", "a new horse staple").has_value());
       }},
      {"web sign-in's start", [&] { return QStringList{web_sign_in_start(QString(43, 'c'))}; },
       [&](const QStringList& at) {
         const LinkAnswer started = send("GET", at[0]);
         EXPECT_EQ(started.status, 302);
         EXPECT_TRUE(started.location.startsWith(QString::fromStdString(provider.url()) + "/authorize?"))
             << started.location.toStdString();
       }},
      {"web sign-in's return from the provider",
       [&] { return QStringList{send("GET", send("GET", web_sign_in_start(QString(43, 'c'))).location).location}; },
       [&](const QStringList& at) {
         const LinkAnswer back = send("GET", at[0]);
         EXPECT_EQ(back.status, 302);
         EXPECT_TRUE(back.location.startsWith(kAppCallback)) << back.location.toStdString();
         EXPECT_TRUE(back.location.contains("?code=")) << back.location.toStdString();
       }},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(link.what);
    const QStringList looked_at = link.make();
    ASSERT_FALSE(looked_at.isEmpty() || looked_at[0].isEmpty());
    const std::string before = traces();
    for (const QString& url : looked_at) {
      for (const QByteArray method : {"HEAD", "OPTIONS", "HEAD"}) {
        SCOPED_TRACE(method.toStdString() + " " + url.toStdString());
        const LinkAnswer looked = send(method, url);
        EXPECT_NE(looked.status, 0) << "no answer";
        EXPECT_LT(looked.status, 500);
        EXPECT_EQ(looked.location.toStdString(), "") << "a look is sent on";
        for (const char* secret : {"access_token", "refresh_token", "code="})
          EXPECT_FALSE(looked.head.contains(secret)) << looked.head.toStdString();
        EXPECT_EQ(traces(), before) << "a look used something up";
      }
    }
    // A HEAD of a live link says it works, as its GET will.
    EXPECT_EQ(send("HEAD", looked_at[0]).status, 200);
    link.use(looked_at);
    EXPECT_NE(traces(), before) << "the person's request did nothing";
  }
}

// A mailed link opened once more, or after its day: the browser shows a
// plain page saying so (still refused, 403), and neither it nor a look at
// it changes anything.
TEST_F(LinkScanners, AUsedOrExpiredMailedLinkAnswersAPageAPersonCanRead) {
  const QString reset = QString::fromStdString(backend_->url()) + "/auth/v1/reset";
  auto reset_link = [&](const QString& email) {
    EXPECT_TRUE(sign_up_with(email, "correct horse").has_value());
    auto c = client();
    EXPECT_TRUE(run([&](auto d) { c->auth("recover", {{"email", email}}, d); }));
    return mailed_link(email, "Reset");
  };
  auto reset_form = [](const QString& link) {
    return QUrlQuery{{"token", QUrlQuery(QUrl(link)).queryItemValue("token")}, {"password", "a new horse staple"}};
  };
  using Again = std::function<LinkAnswer(const QByteArray& method)>;
  // A sign-up's confirmation link, opened once (answered `first`), or,
  // with `first` 0, left to be a day old.
  auto confirmation = [&](const QString& email, const QString& path, int first) -> Again {
    EXPECT_TRUE(sign_up_with(email, "correct horse", path).has_value());
    const QString link = mailed_link(email, "Confirm");
    if (first != 0)
      EXPECT_EQ(send("GET", link).status, first);
    else
      sql("UPDATE auth.one_time_tokens SET created_at = now() - interval '25 hours'");
    return [=](const QByteArray& method) { return send(method, link); };
  };
  const QString back_to_app = "signup?redirect_to=travik%3A%2F%2Fauth-callback";
  const struct {
    const char* what;
    // Makes the link and spends it (or lets it expire); the request that
    // tries it again, by GET (the form: POST) or HEAD.
    std::function<Again()> spend;
    int looked_status;  // a HEAD's answer: the form's address takes none
  } links[] = {
      {"sign-up confirmation opened twice", [&] { return confirmation("twice@example.org", "signup", 200); }, 403},
      {"sign-up confirmation that returns to the app, opened twice",
       [&] { return confirmation("again@example.org", back_to_app, 302); }, 403},
      {"sign-up confirmation a day old", [&] { return confirmation("late@example.org", "signup", 0); }, 403},
      {"password reset page of a reset done",
       [&]() -> Again {
         const QString link = reset_link("page@example.org");
         EXPECT_EQ(send("POST", reset, reset_form(link)).status, 200);
         return [=](const QByteArray& method) { return send(method, link); };
       },
       403},
      {"password reset form sent twice",
       [&]() -> Again {
         const QUrlQuery form = reset_form(reset_link("form@example.org"));
         EXPECT_EQ(send("POST", reset, form).status, 200);
         return [=](const QByteArray& method) { return send(method == "GET" ? "POST" : method, reset, form); };
       },
       405},
  };
  for (const auto& link : links) {
    SCOPED_TRACE(link.what);
    const Again again = link.spend();
    const std::string before = traces();
    const LinkAnswer page = again("GET");
    EXPECT_EQ(page.status, 403);
    EXPECT_TRUE(page.head.contains("Content-Type: text/html")) << page.head.toStdString();
    EXPECT_TRUE(page.body.contains("This link no longer works")) << page.body.toStdString();
    EXPECT_FALSE(page.body.contains("otp_expired")) << page.body.toStdString();
    EXPECT_EQ(page.location.toStdString(), "");
    const LinkAnswer looked = again("HEAD");
    EXPECT_EQ(looked.status, link.looked_status);
    EXPECT_TRUE(looked.body.isEmpty());
    EXPECT_EQ(traces(), before) << "a link that no longer works changed something";
  }
  EXPECT_FALSE(password_sign_in("late@example.org", "correct horse").has_value()) << "an expired link confirmed";
}

// Someone types the owner's address at sign-up with a password of their
// own; the owner's mail scanner checks the confirmation link that sign-up
// sent. The address stays unconfirmed, so that password opens nothing, and
// when the owner signs in with Google the account is theirs as a new one,
// without what it held before.
TEST_F(LinkScanners, AScannersLookDoesNotConfirmSomeoneElsesSignUp) {
  const QString owner = "scanned-owner@example.org";
  ASSERT_TRUE(sign_up_with(owner, "squatter's password").has_value());
  const QString link = mailed_link(owner, "Confirm");
  ASSERT_FALSE(link.isEmpty());
  EXPECT_EQ(send("HEAD", link).status, 200);
  EXPECT_EQ(
      sql("SELECT coalesce(email_confirmed_by, 'nobody') FROM auth.users WHERE email = '" + owner.toStdString() + "'"),
      "nobody");
  const BackendResult squatter = password_sign_in(owner, "squatter's password");
  ASSERT_FALSE(squatter.has_value()) << describe(squatter);
  EXPECT_EQ(squatter.error().code, "email_not_confirmed");

  const std::string id = sql("SELECT id FROM auth.users WHERE email = '" + owner.toStdString() + "'");
  sql("UPDATE profiles SET display_name = 'The owner' WHERE id = '" + id + "'");
  const QString id_token = mint({{"aud", kStandInGoogleClient}, {"sub", "google-owner"}, {"email", owner}});
  auto anonymous = client();
  const BackendResult claimed = run([&](auto f) {
    anonymous->auth("token?grant_type=id_token", {{"provider", "google"}, {"id_token", id_token}}, f);
  });
  ASSERT_TRUE(claimed) << describe(claimed);
  EXPECT_EQ(object_of(claimed).value("user").toObject().value("id").toString().toStdString(), id);
  EXPECT_EQ(sql("SELECT count(display_name) FROM profiles WHERE id = '" + id + "'"), "0")
      << "the account kept what it held";
}

}  // namespace
}  // namespace travik::app::test
