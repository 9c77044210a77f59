// The sync banner and alert on the dashboard, against the local backend:
// the tests get the application's parts over a real store and backend
// client as "testServices", and "syncTest" to sign in (the stand-in for
// the account service), add decks, make the server fail or stop, and name
// the screenshot folder (TRAVIK_SCREENSHOT_DIR). Fails when a view prints
// a warning.
#include <QDir>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUuid>
#include <fstream>

#include "app/features/sync/sync_service.h"
#include "app/shell/frame/app_services.h"
#include "app/ui/settings_file.h"
#include "core/facade/travik_database.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/support/local_backend.h"
#include "tests/support/temp_dir.h"

namespace {

using travik::app::BackendClient;
using travik::app::BackendResult;

// Turns a callback-style client call into a blocking one by running the event loop until the
// answer arrives, so other queued events are handled during the wait. A call that answers at once
// skips the loop.
BackendResult wait_for(const std::function<void(BackendClient::Done)>& call) {
  std::optional<BackendResult> result;
  call([&](BackendResult r) { result = std::move(r); });
  QElapsedTimer timer;
  timer.start();
  while (!result && timer.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // With no answer within 30 seconds the caller gets a default-built failure, so a timeout takes
  // the same path as a failed request.
  return result.value_or(std::unexpected(travik::app::BackendFailure{}));
}

// Signs in with a password and renews by signing in again.
class PasswordSession final : public travik::features::sync::SyncSession {
 public:
  // Blocks until the sign-in has ended, so the id and token are already set when the service first
  // asks for them. The client is held by reference and must outlive the session.
  PasswordSession(BackendClient& client, QString email) : client_(client), email_(std::move(email)) { sign_in(); }
  QString user_id() const override { return id_; }
  QString access_token() const override { return token_; }
  // The sign-in blocks, so `done` runs before this returns. After a failed sign-in it receives an
  // empty token, not the previous one.
  void renew(std::function<void(QString)> done) override {
    sign_in();
    done(token_);
  }
  // Kept apart from the constructor because nothing can be connected to a session that is still
  // being built, and a signal emitted there would be lost.
  void finish_sign_in() { emit signedIn(); }

 private:
  void sign_in() {
    // A failed call falls back to an empty document, whose missing fields read as empty strings:
    // both the id and the token are then cleared.
    const QJsonObject session =
        travik::app::json_of(wait_for([&](auto done) {
          client_.auth("token?grant_type=password", {{"email", email_}, {"password", "correct horse"}}, done);
        }))
            .value_or(QJsonDocument())
            .object();
    id_ = session["user"].toObject()["id"].toString();
    token_ = session["access_token"].toString();
  }

  BackendClient& client_;
  QString email_, id_, token_;
};

class SyncTest : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString shotsDir READ shots_dir CONSTANT)

 public:
  SyncTest(travik::app::AppServices& services, travik::testing::LocalBackend& backend, BackendClient& client,
           std::shared_ptr<travik::facade::TravikDatabase> db, QString settings_file, std::string switch_path)
      : services_(services),
        backend_(backend),
        client_(client),
        db_(std::move(db)),
        settings_file_(std::move(settings_file)),
        switch_path_(std::move(switch_path)) {}

  QString shots_dir() const { return qEnvironmentVariable("TRAVIK_SCREENSHOT_DIR"); }

  // A new account, signed in; its sign-in flow ends here (the first run starts).
  Q_INVOKABLE void signIn() {
    // A random address gives each call its own account, so tests that share the backend don't find
    // each other's rows. The password must match the one PasswordSession signs in with.
    const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.org";
    wait_for([&](auto done) { client_.auth("signup", {{"email", email}, {"password", "correct horse"}}, done); });
    session_ = std::make_unique<PasswordSession>(client_, email);
    auto* service = travik::features::sync::SyncService::of(services_);
    // The service has to know the session before its signal goes out below. It gets a plain
    // pointer, while `session_` keeps ownership.
    service->set_session(session_.get());
    session_->finish_sign_in();
  }
  Q_INVOKABLE void addDeck(const QString& name, int cards) {
    // Cards are numbered from 0: a count of 3 gives "Front 0" to "Front 2", and 0 leaves the deck
    // empty. If the deck can't be created, no cards are tried.
    auto deck = db_->create_deck("local", name.toStdString(), "");
    if (!deck) return;
    for (int i = 0; i < cards; ++i)
      db_->create_card(deck->id, QString("Front %1").arg(i).toStdString(), "Back", "basic");
  }
  // Every request under `path` fails with `status`.
  Q_INVOKABLE void failRequests(const QString& path, int status) {
    // Opening the file truncates it, so a new rule replaces the last one, and the temporary stream
    // closes at the end of the statement. The path goes into the JSON unescaped, so it must hold
    // no quotes or backslashes.
    std::ofstream(switch_path_) << "[{\"path\": \"" << path.toStdString()
                                << "\", \"action\": \"fail\", \"status\": " << status << "}]";
  }
  Q_INVOKABLE void clearFailures() { std::ofstream(switch_path_) << "[]"; }
  Q_INVOKABLE void stopServer() { backend_.stop_server(); }
  Q_INVOKABLE void startServer() { backend_.restart(); }

 private:
  travik::app::AppServices& services_;
  travik::testing::LocalBackend& backend_;
  BackendClient& client_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  QString settings_file_;
  std::string switch_path_;
  std::unique_ptr<PasswordSession> session_;
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  // The guard starts the backend and store on the first call only; later engines share them, but
  // each needs its own context properties.
  void qmlEngineAvailable(QQmlEngine* engine) {
    if (!services_) start();
    parts_.prepare(*engine);
    travik::ui::set_settings_file(*engine, settings_file());
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("syncTest", test_.get());
  }
  void cleanupTestCase() {}

 private:
  QString settings_file() const { return QString::fromStdString(dir_.file("settings.ini")); }

  void start() {
    cluster_ = std::make_unique<travik::testing::LocalCluster>();
    travik::testing::LocalBackendOptions options;
    // The server is told the switch file's path before it starts. SyncTest gets the same path
    // below, which is how its rules reach the server.
    options.settings_json["testing"] = "{\"switch\": \"" + dir_.file("switch.json") + "\"}";
    backend_ = std::make_unique<travik::testing::LocalBackend>(*cluster_, options);
    travik::app::BackendConfig config;
    config.supabase_url = QString::fromStdString(backend_->url());
    config.supabase_anon_key = QString::fromStdString(backend_->anon_key());
    client_ = std::make_unique<BackendClient>(config);
    auto opened = travik::facade::TravikDatabase::open(dir_.file("store.db"), dir_.file("media"));
    db_ = opened ? *opened : nullptr;
    // A local copy lets the lambda share ownership of the store without capturing `this`.
    auto db = db_;
    parts_.use_settings_file(settings_file());
    services_ = parts_.services([db] { return db; }, client_.get());
    test_ = std::make_unique<SyncTest>(*services_, *backend_, *client_, db_, settings_file(), dir_.file("switch.json"));
  }

  // Members are destroyed in reverse order, so each object goes before those it was built from,
  // and the folder with the store and switch file goes last.
  travik::testing::TempDir dir_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::testing::LocalCluster> cluster_;
  std::unique_ptr<travik::testing::LocalBackend> backend_;
  std::unique_ptr<BackendClient> client_;
  std::shared_ptr<travik::facade::TravikDatabase> db_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<SyncTest> test_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "sync", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "sync_quick_test_main.moc"
