// The account service against the real backend (PostgreSQL and the Python
// server): sign-up confirmed through the mailed link, sign-in, the
// backend's own refusal texts, refresh after expiry (once per expiry however
// far this computer's clock is off, and kept through renewals the server
// cannot answer), the web sign-in's
// callback, sign-out from two instances, deletion, and the rows made while
// signed out following the user in and out.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <filesystem>
#include <fstream>

#include "app/shell/account/account_service.h"
#include "app/shell/account/google_sign_in.h"
#include "tests/app/shell/account/in_memory_secret_store.h"
#include "tests/app/shell/backend/backend_stack.h"
#include "tests/support/temp_dir.h"

namespace travik::app::test {
namespace {

const QString kPassword = "correct horse";

class AccountServiceTest : public BackendStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    o.autoconfirm = false;
    o.redirect_allow_list = {kWebSignInRedirect};
    return o;
  }

  void SetUp() override {
    BackendStack::SetUp();
    auto opened = facade::TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
    ASSERT_TRUE(opened.has_value());
    db = *opened;
  }

  struct Instance {
    std::unique_ptr<BackendClient> client;
    InMemorySecretStore* secrets;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AccountService> service;
    QList<AccountSession::AuthEvent> events;
  };

  // An application instance: its own client, settings and service over the
  // shared secret store and database (none for an instance on another
  // computer, whose rows are not this database's).
  // `settings_file`, when given, is an earlier instance's: the same
  // application started again.
  std::unique_ptr<Instance> instance(InMemorySecretStore& store, bool on_this_computer = true,
                                     const QString& settings_file = {}) {
    auto made = std::make_unique<Instance>();
    made->client = client();
    made->secrets = &store;
    const QString file = !settings_file.isEmpty()
                             ? settings_file
                             : QString::fromStdString(dir.file("settings-" + std::to_string(instances++) + ".ini"));
    made->settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    AccountService::Hooks hooks{.clock =
                                    AppClock([this] { return QDateTime::currentDateTimeUtc().addSecs(clock_offset); })};
    hooks.core = [this, on_this_computer] { return on_this_computer ? db : nullptr; };
    hooks.events = &events;
    hooks.open_url = [this](const QUrl& url) { opened = url; };
    hooks.wait_to_retry = [this](int ms, std::function<void()> next) {
      renewal_retries.push_back({ms, std::move(next)});
    };
    made->service = std::make_unique<AccountService>(*made->client, store, *made->settings, hooks);
    Instance* raw = made.get();
    QObject::connect(raw->service.get(), &AccountSession::authEvent,
                     [raw](AccountSession::AuthEvent event, bool) { raw->events << event; });
    return made;
  }

  // Starts the instance and waits for the backend's list of sign-in methods.
  static void start_and_hear_sign_in_methods(Instance& app) {
    bool heard = false;
    QObject::connect(app.service.get(), &AccountSession::signInMethodsChanged, [&heard] { heard = true; });
    app.service->start();
    wait_until([&] { return heard; });
  }

  template <class T>
  static AccountOutcome<T> wait_for(std::function<void(std::function<void(AccountOutcome<T>)>)> start) {
    std::optional<AccountOutcome<T>> outcome;
    start([&](AccountOutcome<T> o) { outcome = std::move(o); });
    wait_until([&] { return outcome.has_value(); }, 30'000);
    if (!outcome) return std::unexpected(AccountFailure{AccountFailure::Kind::offline, 0, {}, "test timeout"});
    return *outcome;
  }
  static AccountOutcome<void> sign_in(AccountService& service, const QString& email,
                                      const QString& password = kPassword) {
    return wait_for<void>([&](auto done) { service.sign_in_with_password(email, password, done); });
  }

  // Signs an address up and follows the mailed link as the browser would.
  QString confirmed_account(AccountService& service) {
    const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.org";
    auto signed_up = wait_for<bool>([&](auto done) { service.sign_up(email, kPassword, done); });
    EXPECT_TRUE(signed_up.has_value() && *signed_up) << "the address awaits confirmation";
    EXPECT_EQ(service.user_id(), "local");
    follow_mailed_link(email);
    return email;
  }

  void follow_mailed_link(const QString& email) {
    const std::string body = sql("SELECT body FROM auth.outbox WHERE recipient = '" + email.toStdString() +
                                 "' ORDER BY created_at DESC LIMIT 1");
    const QRegularExpressionMatch link = QRegularExpression("http\\S+").match(QString::fromStdString(body));
    ASSERT_TRUE(link.hasMatch()) << body;
    EXPECT_EQ(get(QUrl(link.captured(0))), 200);
  }

  // One GET as the browser sends it; its status, and where it redirects.
  static int get(const QUrl& url, QUrl* location = nullptr) {
    QNetworkAccessManager browser;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = browser.get(request);
    wait_until([&] { return reply->isFinished(); });
    reply->deleteLater();
    if (location) *location = url.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  }

  std::vector<facade::FfiDeck> decks_of(const std::string& user) {
    auto dashboard = db->get_dashboard_data(user);
    EXPECT_TRUE(dashboard.has_value());
    return dashboard ? dashboard->decks : std::vector<facade::FfiDeck>{};
  }

  testing::TempDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  NotificationCenter events;
  InMemorySecretStore store;
  int instances = 0;
  qint64 clock_offset = 0;
  QUrl opened;
  // The waits before a renewal the server could not answer is tried again;
  // a test ends one by calling its `next`.
  struct Retry {
    int ms;
    std::function<void()> next;
  };
  std::vector<Retry> renewal_retries;
};

TEST_F(AccountServiceTest, SignUpConfirmedByTheMailedLinkThenSignInAdoptsTheLocalDecks) {
  ASSERT_TRUE(db->create_deck("local", "Made while signed out", "").has_value());
  auto app = instance(store);
  const QString email = confirmed_account(*app->service);

  EXPECT_EQ(sign_in(*app->service, email, "wrong password").error().message, "Invalid login credentials");
  EXPECT_EQ(app->service->user_id(), "local");

  QStringList adopted;
  QObject::connect(&events, &NotificationCenter::posted, [&](const QString& name) { adopted << name; });
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  const std::string uid = app->service->user_id();
  EXPECT_EQ(QString::fromStdString(uid), QString::fromStdString(uid).toUpper());
  EXPECT_EQ(app->service->email(), email);
  wait_until([&] { return adopted.contains(notification_name::localDataAdopted); });
  ASSERT_EQ(decks_of(uid).size(), 1u);
  EXPECT_TRUE(decks_of("local").empty());
  EXPECT_EQ(app->settings->value(kTermsVersionKey).toString(), "2026-06-18");
  EXPECT_EQ(app->events, (QList{AccountSession::AuthEvent::signed_in}));
}

TEST_F(AccountServiceTest, AnUnconfirmedAddressCannotSignIn) {
  auto app = instance(store);
  const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.org";
  ASSERT_TRUE(wait_for<bool>([&](auto done) { app->service->sign_up(email, kPassword, done); }).has_value());
  EXPECT_EQ(sign_in(*app->service, email).error().message, "Email not confirmed");
  EXPECT_TRUE(wait_for<void>([&](auto done) { app->service->resend_confirmation(email, done); }).has_value());
  EXPECT_TRUE(wait_for<void>([&](auto done) { app->service->reset_password(email, done); }).has_value());
}

TEST_F(AccountServiceTest, TheSessionSurvivesARestartAndIsRefreshedAfterExpiry) {
  auto first = instance(store);
  const QString email = confirmed_account(*first->service);
  ASSERT_TRUE(sign_in(*first->service, email).has_value());
  const std::string uid = first->service->user_id();
  wait_until([&] { return !store.items.isEmpty(); });
  first.reset();

  auto second = instance(store);
  second->service->start();
  wait_until([&] { return !second->events.isEmpty(); });
  EXPECT_EQ(second->service->user_id(), uid);
  std::optional<QString> token;
  second->service->fresh_access_token([&](std::optional<QString> t) { token = t; });
  ASSERT_TRUE(token.has_value());
  ASSERT_FALSE(store.items.isEmpty());

  // An hour later the token has expired: two callers share one refresh.
  const QByteArray stored_before = store.items.first();
  clock_offset = 3600;
  std::optional<std::optional<QString>> a, b;
  second->service->fresh_access_token([&](std::optional<QString> t) { a = t; });
  second->service->fresh_access_token([&](std::optional<QString> t) { b = t; });
  wait_until([&] { return a && b; });
  ASSERT_TRUE(a && *a);
  EXPECT_EQ(**a, **b);
  wait_until([&] { return !store.items.isEmpty() && store.items.first() != stored_before; });
  EXPECT_NE(store.items.first(), stored_before) << "the rotated refresh token is kept";
  EXPECT_EQ(second->service->user_id(), uid) << "no visible sign-out";
  EXPECT_EQ(second->events.count(AccountSession::AuthEvent::token_refreshed), 1);
}

// The token's hour is counted on this computer's clock from the moment it
// came, however far that clock is from the server's: fresh at once, renewed
// once in its last minute, and the renewed one fresh again.
TEST_F(AccountServiceTest, OneRenewalPerExpiryWhateverThisComputersClockSays) {
  for (const qint64 off_by : {3600LL, -3600LL, 86400LL, -86400LL}) {
    SCOPED_TRACE(off_by);
    clock_offset = off_by;
    auto app = instance(store);
    const QString email = confirmed_account(*app->service);
    ASSERT_TRUE(sign_in(*app->service, email).has_value());

    std::optional<std::optional<QString>> signed_in_token;
    app->service->fresh_access_token([&](std::optional<QString> t) { signed_in_token = t; });
    ASSERT_TRUE(signed_in_token && *signed_in_token) << "handed out at once, without a renewal";

    clock_offset += 3545;  // 55 s before the hour ends
    std::optional<std::optional<QString>> renewed;
    app->service->fresh_access_token([&](std::optional<QString> t) { renewed = t; });
    EXPECT_FALSE(renewed.has_value()) << "renewed first, in the token's last minute";
    wait_until([&] { return renewed.has_value(); });
    ASSERT_TRUE(renewed && *renewed);
    EXPECT_EQ(app->events.count(AccountSession::AuthEvent::token_refreshed), 1);

    std::optional<std::optional<QString>> again;
    app->service->fresh_access_token([&](std::optional<QString> t) { again = t; });
    ASSERT_TRUE(again && *again) << "the renewed token is fresh";
    EXPECT_EQ(**again, **renewed);
    EXPECT_EQ(app->events.count(AccountSession::AuthEvent::token_refreshed), 1);
  }
}

TEST_F(AccountServiceTest, WithoutAKeychainTheSessionLastsForTheRunOnly) {
  store.writable = false;
  auto app = instance(store);
  const QString email = confirmed_account(*app->service);
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  wait_until([&] { return app->service->session_kept_for_run_only(); });
  EXPECT_TRUE(app->service->session_kept_for_run_only());
  EXPECT_NE(app->service->user_id(), "local");
  EXPECT_TRUE(store.items.isEmpty());
}

TEST_F(AccountServiceTest, SignOutEverywhereEndsTheOtherInstanceAndTheDecksGoBackToLocal) {
  auto first = instance(store);
  const QString email = confirmed_account(*first->service);
  ASSERT_TRUE(sign_in(*first->service, email).has_value());
  // The other instance is on another computer: signed in there, it would
  // adopt this database's local rows (the decks this sign-out gives back)
  // whenever its adoption got its turn.
  InMemorySecretStore other_store;
  auto second = instance(other_store, false);
  ASSERT_TRUE(sign_in(*second->service, email).has_value());
  const std::string uid = first->service->user_id();
  ASSERT_TRUE(db->create_deck(uid, "Signed in", "").has_value());

  // The decks are "local" again, and the backend has ended every session,
  // before the session leaves the keychain.
  std::optional<size_t> local_decks_at_drop;
  std::string backend_sessions_at_drop;
  store.on_remove = [&] {
    if (local_decks_at_drop) return;
    local_decks_at_drop = decks_of("local").size();
    backend_sessions_at_drop = sql("SELECT count(*) FROM auth.sessions WHERE user_id = '" + uid + "'::uuid");
  };
  ASSERT_TRUE(wait_for<void>([&](auto done) { first->service->sign_out(done); }).has_value());
  store.on_remove = {};
  EXPECT_EQ(local_decks_at_drop, 1u);
  EXPECT_EQ(backend_sessions_at_drop, "0");
  EXPECT_EQ(first->service->user_id(), "local");
  EXPECT_TRUE(store.items.isEmpty()) << "no session left in any place";
  EXPECT_EQ(decks_of("local").size(), 1u);

  // The other instance learns at its next refresh.
  clock_offset = 3600;
  std::optional<QString> token = QString("unset");
  second->service->fresh_access_token([&](std::optional<QString> t) { token = t; });
  wait_until([&] { return second->service->user_id() == "local"; });
  EXPECT_FALSE(token.has_value());
  EXPECT_TRUE(second->events.contains(AccountSession::AuthEvent::signed_out));
}

// Offline, and with a keychain that will not let go of the session, signing
// out still signs out here, and a restart does not sign the user back in.
TEST_F(AccountServiceTest, SignOutWithoutTheBackendStillSignsOutHere) {
  auto app = instance(store);
  const QString email = confirmed_account(*app->service);
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  const std::string uid = app->service->user_id();
  wait_until([&] { return !store.items.isEmpty(); });
  BackendConfig gone = config();
  gone.supabase_url = "http://127.0.0.1:9";  // nothing listens there
  BackendClient offline(gone);
  AccountService::Hooks hooks{.clock = AppClock::system()};
  hooks.core = [this] { return db; };
  QSettings settings(dir.file("offline.ini").c_str(), QSettings::IniFormat);
  AccountService unreachable(offline, store, settings, hooks);
  unreachable.start();
  wait_until([&] { return unreachable.user_id() != "local"; });
  ASSERT_EQ(unreachable.user_id(), uid);

  store.removable = false;
  QList<AccountSession::AuthEvent> heard;
  QObject::connect(&unreachable, &AccountSession::authEvent,
                   [&heard](AccountSession::AuthEvent event, bool) { heard << event; });
  auto outcome = wait_for<void>([&](auto done) { unreachable.sign_out(done); });
  EXPECT_TRUE(outcome.has_value()) << outcome.error().message.toStdString();
  EXPECT_EQ(unreachable.user_id(), "local");
  EXPECT_TRUE(heard.contains(AccountSession::AuthEvent::signed_out));

  AccountService restarted(offline, store, settings, hooks);
  bool started = false;
  QObject::connect(&restarted, &AccountSession::authEvent, [&started](AccountSession::AuthEvent event, bool) {
    if (event == AccountSession::AuthEvent::initial_session) started = true;
  });
  restarted.start();
  wait_until([&] { return started; });
  EXPECT_EQ(restarted.user_id(), "local") << "the session the keychain kept stays signed out";
}

// A keychain that cannot be read holds a sign-in we cannot see: the service
// says so, forgets nothing, and signs in once it can read it.
TEST_F(AccountServiceTest, ALockedKeychainIsReportedAndReadAgain) {
  auto app = instance(store);
  const QString email = confirmed_account(*app->service);
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  const std::string uid = app->service->user_id();
  wait_until([&] { return !store.items.isEmpty(); });

  store.readable = false;
  app->settings->sync();
  auto later = instance(store, true, app->settings->fileName());
  later->service->start();
  wait_until([&] { return later->service->keychain_locked(); });
  EXPECT_TRUE(later->service->keychain_locked());
  EXPECT_TRUE(later->service->keychain_holds_account()) << "the account's decks wait for the keychain";
  EXPECT_EQ(later->service->user_id(), "local");
  EXPECT_FALSE(store.items.isEmpty()) << "nothing is removed";

  store.readable = true;
  later->service->read_stored_session();
  wait_until([&] { return later->service->user_id() == uid; });
  EXPECT_EQ(later->service->user_id(), uid);
  EXPECT_FALSE(later->service->keychain_locked());
  EXPECT_FALSE(later->service->keychain_holds_account());

  // Signed out, the decks are "local" again: a keychain that cannot be read
  // later keeps nothing from us, and neither does one on a computer where
  // nobody ever signed in.
  ASSERT_TRUE(wait_for<void>([&](auto done) { later->service->sign_out(done); }).has_value());
  store.readable = false;
  later->settings->sync();
  auto after_sign_out = instance(store, true, later->settings->fileName());
  auto never_signed_in = instance(store);
  for (Instance* i : {after_sign_out.get(), never_signed_in.get()}) {
    i->service->start();
    wait_until([&] { return i->service->keychain_locked(); });
    EXPECT_TRUE(i->service->keychain_locked());
    EXPECT_FALSE(i->service->keychain_holds_account());
  }
}

TEST_F(AccountServiceTest, DeletionRemovesTheAccountAndLeavesTheDecksLocal) {
  auto app = instance(store);
  const QString email = confirmed_account(*app->service);
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  const std::string uid = app->service->user_id();
  ASSERT_TRUE(db->create_deck(uid, "Mine", "").has_value());

  ASSERT_TRUE(wait_for<void>([&](auto done) { app->service->delete_account(done); }).has_value());
  EXPECT_EQ(app->service->user_id(), "local");
  EXPECT_TRUE(app->events.contains(AccountSession::AuthEvent::user_deleted));
  EXPECT_EQ(sql("SELECT count(*) FROM auth.users WHERE lower(email) = lower('" + email.toStdString() + "')"), "0");
  EXPECT_EQ(decks_of("local").size(), 1u);
  EXPECT_EQ(sign_in(*app->service, email).error().message, "Invalid login credentials");
}

// The decks stay on this computer at deletion, and a sign-up afterwards
// (with the same address: a new account) takes them, to be sent again since
// the deleted account's copies are gone.
TEST_F(AccountServiceTest, ASignUpAfterDeletionAdoptsTheDecksThatStayed) {
  auto app = instance(store);
  const QString email = confirmed_account(*app->service);
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  const std::string deleted_uid = app->service->user_id();
  auto deck = db->create_deck(deleted_uid, "Mine", "");
  ASSERT_TRUE(deck.has_value());
  auto sent = db->sync_local_dirty_decks(deleted_uid);
  ASSERT_TRUE(sent.has_value() && sent->size() == 1u);
  ASSERT_EQ(db->sync_mark_decks_pushed(*sent).value_or(0), 1u);

  ASSERT_TRUE(wait_for<void>([&](auto done) { app->service->delete_account(done); }).has_value());
  ASSERT_EQ(decks_of("local").size(), 1u);

  auto again = wait_for<bool>([&](auto done) { app->service->sign_up(email, kPassword, done); });
  ASSERT_TRUE(again.has_value() && *again);
  follow_mailed_link(email);
  QStringList adopted;
  QObject::connect(&events, &NotificationCenter::posted, [&](const QString& name) { adopted << name; });
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  const std::string uid = app->service->user_id();
  ASSERT_NE(uid, deleted_uid);
  wait_until([&] { return adopted.contains(notification_name::localDataAdopted); });
  EXPECT_EQ(decks_of(uid).size(), 1u) << "the new account has the decks";
  EXPECT_TRUE(decks_of(deleted_uid).empty());
  EXPECT_TRUE(decks_of("local").empty());
  auto dirty = db->sync_local_dirty_decks(uid);
  ASSERT_TRUE(dirty.has_value());
  EXPECT_EQ(dirty->size(), 1u) << "the new account's backup sends it";
}

// A backend without Apple's credentials: Apple is not offered, and a web
// sign-in asked for anyway opens no browser.
TEST_F(AccountServiceTest, AppleIsOfferedOnlyWhenTheBackendCanCompleteIt) {
  auto app = instance(store);
  start_and_hear_sign_in_methods(*app);
  EXPECT_FALSE(app->service->apple_available());
  auto refused = wait_for<void>([&](auto done) { app->service->begin_web_sign_in(done); });
  EXPECT_FALSE(refused.has_value());
  EXPECT_FALSE(opened.isValid());
  EXPECT_FALSE(app->service->web_sign_in_pending());
}

TEST_F(AccountServiceTest, BirthYearGoesToTheUsersOwnProfileAsText) {
  auto app = instance(store);
  auto refused = wait_for<void>([&](auto done) { app->service->save_birth_year(1990, done); });
  EXPECT_EQ(refused.error().message, "You must be signed in to perform this action.");
  const QString email = confirmed_account(*app->service);
  ASSERT_TRUE(sign_in(*app->service, email).has_value());
  ASSERT_TRUE(wait_for<void>([&](auto done) { app->service->save_birth_year(1990, done); }).has_value());
  EXPECT_EQ(sql("SELECT birth_year FROM public.profiles WHERE id = '" +
                QString::fromStdString(app->service->user_id()).toLower().toStdString() + "'"),
            "1990");
}

// Renewals the server answers with a switch of the test's in front.
class AccountRenewalTest : public AccountServiceTest {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o = AccountServiceTest::options();
    o.settings_json["testing"] = "{\"switch\": \"" + switch_dir.file("switch.json") + "\"}";
    return o;
  }
  void set_switch(const std::string& rules) const {
    const std::string file = switch_dir.file("switch.json");
    std::ofstream(file + ".part") << rules;
    std::filesystem::rename(file + ".part", file);
  }

  testing::TempDir switch_dir;
};

// Too many requests or a server fault is no refusal of the session: it
// stays, and the renewal is tried again after a growing wait until it goes.
TEST_F(AccountRenewalTest, ARenewalTheServerCannotAnswerKeepsTheSessionAndIsTriedAgain) {
  const struct {
    int status;
    const char* code;
  } answers[] = {{429, "over_request_rate_limit"}, {503, "XX000"}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.status);
    clock_offset = 0;
    renewal_retries.clear();
    auto app = instance(store);
    const QString email = confirmed_account(*app->service);
    ASSERT_TRUE(sign_in(*app->service, email).has_value());
    const std::string uid = app->service->user_id();
    set_switch(R"([{"method": "POST", "path": "/auth/v1/token", "action": "fail", "status": )" +
               std::to_string(answer.status) + R"(, "code": ")" + answer.code +
               R"(", "message": "not now", "times": 2}])");

    clock_offset = 3600;
    std::optional<std::optional<QString>> token;
    app->service->fresh_access_token([&](std::optional<QString> t) { token = t; });
    wait_until([&] { return token.has_value(); });
    ASSERT_TRUE(token.has_value());
    EXPECT_FALSE(token->has_value()) << "no token for now";
    ASSERT_EQ(renewal_retries.size(), 1u);
    EXPECT_EQ(renewal_retries[0].ms, 5000);
    EXPECT_EQ(app->service->user_id(), uid);

    renewal_retries.back().next();  // the second try is refused again
    wait_until([&] { return renewal_retries.size() == 2; });
    ASSERT_EQ(renewal_retries.size(), 2u);
    EXPECT_EQ(renewal_retries[1].ms, 10000);

    renewal_retries.back().next();  // the third goes through
    wait_until([&] { return app->events.contains(AccountSession::AuthEvent::token_refreshed); });
    EXPECT_EQ(app->events.count(AccountSession::AuthEvent::token_refreshed), 1);
    EXPECT_EQ(app->service->user_id(), uid);
    EXPECT_FALSE(app->events.contains(AccountSession::AuthEvent::signed_out));
    EXPECT_EQ(renewal_retries.size(), 2u);
    set_switch("[]");
  }
}

}  // namespace
}  // namespace travik::app::test

namespace travik::app::test {
namespace {

// Apple's web sign-in through the OpenID stand-in, the test playing the browser.
class WebSignInTest : public AccountServiceTest {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o = AccountServiceTest::options();
    const std::string id = provider.url();
    o.settings_json["apple"] = "{\"issuer\": \"" + id + "\", \"jwks_url\": \"" + id + "/jwks\", \"authorize_url\": \"" +
                               id + "/authorize\", \"token_url\": \"" + id +
                               "/token\", \"client_id\": \"apple-client\", \"client_secret\": \"s\"}";
    return o;
  }

  // Follows redirects as the browser would, until the app's own address.
  static QUrl browse(QUrl at) {
    for (int hop = 0; hop < 4 && at.scheme() != "travik"; ++hop) get(at, &at);
    return at;
  }

  // An instance that has heard from the backend which sign-ins it offers.
  std::unique_ptr<Instance> started(InMemorySecretStore& secrets) {
    auto app = instance(secrets);
    start_and_hear_sign_in_methods(*app);
    EXPECT_TRUE(app->service->apple_available());
    return app;
  }

  testing::OpenIdStandIn provider;
};

TEST_F(WebSignInTest, CallbacksAreTakenOnlyAsACodeWhileAWebSignInWaits) {
  auto app = started(store);
  EXPECT_FALSE(app->service->complete_web_sign_in(QUrl("travik://oauth-callback?code=abc"))) << "nothing pending";

  std::optional<AccountOutcome<void>> outcome;
  app->service->begin_web_sign_in([&](AccountOutcome<void> o) { outcome = o; });
  ASSERT_TRUE(opened.isValid());
  EXPECT_EQ(QUrlQuery(opened).queryItemValue("redirect_to", QUrl::FullyDecoded), kWebSignInRedirect);
  for (const char* refused : {"travik://oauth-callback#access_token=stolen&refresh_token=x",
                              "travik://oauth-callback?code=abc#access_token=stolen", "travik://oauth-callback",
                              "travik://elsewhere?code=abc", "https://oauth-callback?code=abc"}) {
    EXPECT_FALSE(app->service->complete_web_sign_in(QUrl(refused))) << refused;
  }
  EXPECT_TRUE(app->service->web_sign_in_pending());
  EXPECT_FALSE(outcome.has_value());

  // A foreign code: the backend refuses it for our verifier; nothing changes.
  EXPECT_TRUE(app->service->complete_web_sign_in(QUrl("travik://oauth-callback?code=foreign")));
  wait_until([&] { return outcome.has_value(); });
  ASSERT_TRUE(outcome && !*outcome);
  EXPECT_EQ(app->service->user_id(), "local");
  EXPECT_FALSE(app->service->complete_web_sign_in(QUrl("travik://oauth-callback?code=foreign"))) << "replayed";
}

TEST_F(WebSignInTest, TheCallbacksCodeSignsInOnceAndAReplayIsRefused) {
  auto app = started(store);
  std::optional<AccountOutcome<void>> outcome;
  app->service->begin_web_sign_in([&](AccountOutcome<void> o) { outcome = o; });
  const QUrl callback = browse(opened);
  ASSERT_EQ(callback.scheme(), "travik") << callback.toString().toStdString();

  // A fragment carrying someone's tokens is refused and the sign-in keeps waiting.
  EXPECT_FALSE(app->service->complete_web_sign_in(QUrl("travik://oauth-callback#access_token=x&refresh_token=y")));
  ASSERT_TRUE(app->service->complete_web_sign_in(callback));
  wait_until([&] { return outcome.has_value(); });
  ASSERT_TRUE(outcome && outcome->has_value()) << (outcome && !*outcome ? outcome->error().message.toStdString() : "");
  EXPECT_NE(app->service->user_id(), "local");
  EXPECT_EQ(app->service->email(), "apple-user@example.org");

  EXPECT_FALSE(app->service->complete_web_sign_in(callback)) << "nothing waits any more";
}

}  // namespace
}  // namespace travik::app::test

namespace travik::app::test {
namespace {

// Google's installed-app sign-in through the OpenID stand-in: the browser
// comes back to a listener on 127.0.0.1, the code is exchanged with its
// verifier, and the backend checks the ID token's nonce.
class GoogleSignInTest : public AccountServiceTest {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o = AccountServiceTest::options();
    const std::string id = provider.url();
    o.settings_json["google"] =
        "{\"issuer\": \"" + id + "\", \"jwks_url\": \"" + id + "/jwks\", \"client_ids\": [\"google-client\"]}";
    return o;
  }

  testing::OpenIdStandIn provider;
};

TEST_F(GoogleSignInTest, OnlyTheAnswerWithThisSignInsStateIsTaken) {
  auto app = instance(store);
  const QString id = QString::fromStdString(provider.url());
  QUrl consent;
  GoogleSignIn google(
      {.client_id = "google-client", .authorize_url = QUrl(id + "/authorize"), .token_url = QUrl(id + "/token")},
      [&](const QUrl& url) { consent = url; });
  app->service->set_google_flow([&](GoogleSignIn::Done done) { google.start(std::move(done)); },
                                [&] { google.cancel(); });
  std::optional<AccountOutcome<void>> outcome;
  app->service->sign_in_with_google([&](AccountOutcome<void> o) { outcome = o; });
  const QUrlQuery sent(consent);
  ASSERT_EQ(sent.queryItemValue("code_challenge_method"), "S256");
  EXPECT_EQ(sent.queryItemValue("nonce").size(), 64) << "Google gets the nonce's SHA-256, not the nonce";
  const QUrl redirect(sent.queryItemValue("redirect_uri", QUrl::FullyDecoded));
  ASSERT_EQ(redirect.host(), "127.0.0.1");

  // An answer with another state (a page forging the redirect) is ignored.
  QUrl forged = redirect;
  forged.setQuery("code=forged&state=wrong");
  get(forged);
  EXPECT_FALSE(outcome.has_value());

  QUrl back;
  ASSERT_EQ(get(consent, &back), 302);
  EXPECT_EQ(back.port(), redirect.port());
  get(back);
  wait_until([&] { return outcome.has_value(); });
  ASSERT_TRUE(outcome && outcome->has_value()) << (outcome && !*outcome ? outcome->error().message.toStdString() : "");
  EXPECT_NE(app->service->user_id(), "local");
}

}  // namespace
}  // namespace travik::app::test
