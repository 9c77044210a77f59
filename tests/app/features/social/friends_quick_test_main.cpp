// The Friends tab, its sheets and the friends settings against the local
// backend: the tests get the application's parts over a real store and
// backend client as "testServices" (whose account signs in through
// "socialTest.signIn()"), and "socialTest" to make other people who ask,
// befriend and review, and to post an add-friend link. Fails when a view
// prints a warning.
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QUrlQuery>
#include <QUuid>

#include "app/features/social/friend_graph_service.h"
#include "app/shell/account/age_bracket.h"
#include "app/shell/links/deferred_deeplink_queue.h"
#include "app/shell/frame/app_services.h"
#include "app/ui/settings_file.h"
#include "core/facade/travik_database.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/support/local_backend.h"
#include "tests/support/temp_dir.h"

namespace {

using travik::app::BackendClient;
using travik::app::BackendResult;

BackendResult wait_for(const std::function<void(BackendClient::Done)>& call) {
  std::optional<BackendResult> result;
  call([&](BackendResult r) { result = std::move(r); });
  QElapsedTimer timer;
  timer.start();
  while (!result && timer.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return result.value_or(std::unexpected(travik::app::BackendFailure{}));
}

struct Someone {
  QString id, token;
  std::unique_ptr<BackendClient> client;
};

// The account of the tests' window: signed out until signIn().
class TestAccount final : public travik::app::AccountSession {
 public:
  std::string user_id() const override { return id_.isEmpty() ? "local" : id_.toUpper().toStdString(); }
  QString email() const override { return {}; }
  void fresh_access_token(TokenDone done) override { done(token_); }
  void sign_in(const QString& id, const QString& token) {
    id_ = id;
    token_ = token;
    emit identityChanged();
    emit authEvent(AuthEvent::signed_in, true);
  }
  void sign_out() {
    id_.clear();
    token_.clear();
    emit identityChanged();
    emit authEvent(AuthEvent::signed_out, true);
  }

 private:
  QString id_, token_;
};

class SocialTest : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString shotsDir READ shots_dir CONSTANT)
  Q_PROPERTY(QString myId READ my_id CONSTANT)

 public:
  SocialTest(travik::app::BackendConfig config, BackendClient& client, TestAccount& account,
             travik::app::DeferredDeeplinkQueue& links)
      : config_(std::move(config)), client_(client), account_(account), links_(links) {}

  QString shots_dir() const { return qEnvironmentVariable("TRAVIK_SCREENSHOT_DIR"); }
  QString my_id() const { return me_.id; }

  // Signs the window's account in, with `handle` (empty: the handle the
  // backend made up, which may still be changed at once); whoever was
  // signed in signs out first.
  Q_INVOKABLE void signIn(const QString& handle) {
    if (!me_.id.isEmpty()) account_.sign_out();
    me_ = sign_up();
    if (!handle.isEmpty()) name(me_, handle);
    client_.set_session_token(me_.token);
    account_.sign_in(me_.id, me_.token);
  }
  // The backend turns the window's reads away (a token it cannot read)
  // until called again with false.
  Q_INVOKABLE void refuseReads(bool refused) { client_.set_session_token(refused ? "not-a-token" : me_.token); }
  // Someone with `handle` who is nobody's friend yet.
  Q_INVOKABLE QString stranger(const QString& handle) {
    people_.push_back(sign_up());
    name(people_.back(), handle);
    return people_.back().id;
  }
  // Someone with `handle` who asks the signed-in user to be friends.
  Q_INVOKABLE QString asker(const QString& handle) {
    const QString id = stranger(handle);
    Someone& who = people_.back();
    wait_for([&](auto done) {
      who.client->insert("friend_requests", {QJsonObject{{"from_user", who.id}, {"to_user", me_.id}}}, {}, done);
    });
    return id;
  }
  // A friend with `handle` who reviewed `counts[i]` cards i days ago.
  Q_INVOKABLE QString friendWith(const QString& handle, const QVariantList& counts) {
    const QString id = stranger(handle);
    Someone& who = people_.back();
    wait_for([&](auto done) {
      who.client->insert("friend_requests", {QJsonObject{{"from_user", who.id}, {"to_user", me_.id}}}, {}, done);
    });
    auto mine = client_for(me_.token);
    const auto pending = travik::app::json_of(wait_for([&](auto done) { mine->read("friend_requests", {}, done); }))
                             .value_or(QJsonDocument())
                             .array();
    for (const auto& row : pending) {
      const QJsonObject request = row.toObject();
      if (request["from_user"].toString() != who.id) continue;
      wait_for([&](auto done) { mine->call("accept_friend_request", {{"request_id", request["id"]}}, done); });
    }
    reviewed(id, counts);
    return id;
  }
  // Adds day markers for the person `id` (made here): counts[i] i days ago.
  Q_INVOKABLE void reviewed(const QString& id, const QVariantList& counts) {
    for (Someone& who : people_) {
      if (who.id != id) continue;
      QJsonArray rows;
      const QDate today = QDateTime::currentDateTimeUtc().date();
      for (int i = 0; i < counts.size(); ++i) {
        if (counts[i].toInt() <= 0) continue;
        rows.push_back(QJsonObject{{"user_id", who.id},
                                   {"review_date", today.addDays(-i).toString(Qt::ISODate)},
                                   {"review_count", counts[i].toInt()}});
      }
      if (!rows.isEmpty())
        wait_for([&](auto done) { who.client->insert("daily_review_marker", rows, "user_id,review_date", done); });
    }
  }
  // The person `id` (made here) nudges the window's user with a wave.
  Q_INVOKABLE void nudgedBy(const QString& id) {
    for (Someone& who : people_) {
      if (who.id != id) continue;
      const QJsonObject row{{"sender", who.id}, {"recipient", me_.id}, {"payload_kind", "wave"}};
      wait_for([&](auto done) { who.client->insert("nudges", {row}, {}, done); });
    }
  }
  // The kind of the latest nudge the person `id` (made here) was sent;
  // empty when none came.
  Q_INVOKABLE QString nudgeKindReceivedBy(const QString& id) {
    for (Someone& who : people_) {
      if (who.id.compare(id, Qt::CaseInsensitive) != 0) continue;
      const QUrlQuery query{
          {"select", "payload_kind"}, {"recipient", "eq." + who.id}, {"order", "created_at.desc"}, {"limit", "1"}};
      const auto rows = travik::app::json_of(wait_for([&](auto done) { who.client->read("nudges", query, done); }))
                            .value_or(QJsonDocument())
                            .array();
      return rows.isEmpty() ? QString() : rows[0].toObject()["payload_kind"].toString();
    }
    return {};
  }
  // The friend graph announces a shared streak.
  Q_INVOKABLE void announceMilestone(const QString& handle, int streak) {
    travik::features::social::FriendGraphService::of(*services_)
        ->set_recent_milestone(travik::features::social::FriendMilestone{handle, streak});
  }
  // A deck of the window's user named `name` with `cards` cards; its id.
  Q_INVOKABLE QString addDeck(const QString& name, int cards) {
    auto made = db_->create_deck(account_.user_id(), name.toStdString(), "");
    if (!made) return {};
    for (int i = 0; i < cards; ++i) (void)db_->create_card(made->id, "front " + std::to_string(i), "back", "");
    return QString::fromStdString(made->id);
  }
  void set_db(std::shared_ptr<travik::facade::TravikDatabase> db) { db_ = std::move(db); }
  // The window's user blocks the person `id`.
  Q_INVOKABLE void block(const QString& id) {
    auto* graph = travik::features::social::FriendGraphService::of(*services_);
    bool finished = false;
    graph->block(QUuid::fromString(id), [&](auto) { finished = true; });
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  void set_services(travik::app::AppServices* services) { services_ = services; }
  // The age bracket the first run stored ("" for none); it counts from the
  // next sign-in.
  Q_INVOKABLE void storeAgeBracket(const QString& raw) {
    QSettings settings(services_->settings_file(), QSettings::IniFormat);
    if (raw.isEmpty()) {
      settings.remove(travik::app::kAgeBracketKey);
    } else {
      settings.setValue(travik::app::kAgeBracketKey, raw);
    }
  }
  // An add-friend link for `handle` arrives.
  Q_INVOKABLE void openInvite(const QString& handle) {
    links_.enqueue(travik::app::DeeplinkIntent::friend_invite(handle));
  }

 private:
  std::unique_ptr<BackendClient> client_for(const QString& token) {
    auto c = std::make_unique<BackendClient>(config_);
    c->set_session_token(token);
    return c;
  }
  Someone sign_up() {
    const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.org";
    auto anonymous = client_for({});
    const QJsonObject session = travik::app::json_of(wait_for([&](auto done) {
                                  anonymous->auth("signup", {{"email", email}, {"password", "correct horse"}}, done);
                                }))
                                    .value_or(QJsonDocument())
                                    .object();
    Someone who;
    who.id = session["user"].toObject()["id"].toString();
    who.token = session["access_token"].toString();
    who.client = client_for(who.token);
    return who;
  }
  void name(Someone& who, const QString& handle) {
    wait_for([&](auto done) { who.client->call("change_handle", {{"new_handle", handle}}, done); });
  }

  travik::app::BackendConfig config_;
  BackendClient& client_;
  TestAccount& account_;
  travik::app::DeferredDeeplinkQueue& links_;
  travik::app::AppServices* services_ = nullptr;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  Someone me_;
  std::vector<Someone> people_;
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    if (!services_) start();
    parts_.prepare(*engine);
    travik::ui::set_settings_file(*engine, settings_file());
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("socialTest", test_.get());
  }
  void cleanupTestCase() {}

 private:
  QString settings_file() const { return QString::fromStdString(dir_.file("settings.ini")); }

  void start() {
    cluster_ = std::make_unique<travik::testing::LocalCluster>();
    backend_ = std::make_unique<travik::testing::LocalBackend>(*cluster_);
    travik::app::BackendConfig config;
    config.supabase_url = QString::fromStdString(backend_->url());
    config.supabase_anon_key = QString::fromStdString(backend_->anon_key());
    client_ = std::make_unique<BackendClient>(config);
    auto opened = travik::facade::TravikDatabase::open(dir_.file("store.db"), dir_.file("media"));
    db_ = opened ? *opened : nullptr;
    auto db = db_;
    intents_ = std::make_unique<travik::app::DeeplinkIntents>(links_);
    parts_.use_settings_file(settings_file());
    services_ = parts_.services([db] { return db; }, client_.get(), nullptr, &account_, intents_.get());
    test_ = std::make_unique<SocialTest>(config, *client_, account_, links_);
    test_->set_services(services_.get());
    test_->set_db(db_);
  }

  travik::testing::TempDir dir_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::testing::LocalCluster> cluster_;
  std::unique_ptr<travik::testing::LocalBackend> backend_;
  std::unique_ptr<BackendClient> client_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  TestAccount account_;
  travik::app::DeferredDeeplinkQueue links_{[] { return true; }};
  std::unique_ptr<travik::app::DeeplinkIntents> intents_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<SocialTest> test_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "social", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "friends_quick_test_main.moc"
