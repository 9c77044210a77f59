// The real stack for a test: the application's backend client talking to
// the backend server over a private PostgreSQL cluster. One cluster serves
// a test program; each test gets its own database and server.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <iostream>
#include <memory>

#include "app/shell/backend/backend_client.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/local_backend.h"

namespace travik::app::test {

using testing::LocalBackend;
using testing::LocalBackendOptions;
using testing::LocalCluster;

// What a test needs to act as a signed-in user. client() uses the access token alone.
struct Account {
  QString id;  // lower-case UUID text
  QString email;
  QString access_token;
  QString refresh_token;
};

// Base class for tests that need a live backend. The cluster is shared through a static member
// while the server is replaced for each test, so rows do not carry over. Tests sign up an account,
// build a client for it and pass each call through run(), which waits for the callback.
class BackendStack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cluster_ = std::make_unique<LocalCluster>(); }
  static void TearDownTestSuite() { cluster_.reset(); }

  void SetUp() override {
    ensure_qt_application();
    // options() is virtual and called here rather than in a constructor, so a derived fixture's
    // override takes effect. It is read once, before the server starts.
    backend_ = std::make_unique<LocalBackend>(*cluster_, options());
  }
  void TearDown() override {
    // The log has to be read before the reset below destroys the server. The pointer is checked
    // because SetUp may have failed before setting it.
    if (HasFailure() && backend_) std::cerr << "backend log:\n" << backend_->log() << "\n";
    backend_.reset();
  }

  virtual LocalBackendOptions options() const { return {}; }

  LocalBackend& backend() { return *backend_; }

  // Address and key come from the running server, so this works only between SetUp and TearDown.
  BackendConfig config() const {
    BackendConfig c;
    c.supabase_url = QString::fromStdString(backend_->url());
    c.supabase_anon_key = QString::fromStdString(backend_->anon_key());
    return c;
  }

  // A client signed in as `account`, or anonymous.
  std::unique_ptr<BackendClient> client(const Account* account = nullptr) const {
    auto c = std::make_unique<BackendClient>(config());
    // With a null account no session token is set, which leaves the client anonymous.
    if (account) c->set_session_token(account->access_token);
    return c;
  }

  // Runs one call to its answer; fails the test after 30 s.
  template <class Call>
  static BackendResult run(Call&& call) {
    // Filled by the callback while the loop below processes events. The call must keep its client
    // alive until run() returns.
    std::optional<BackendResult> result;
    call([&](BackendResult r) { result = std::move(r); });
    QElapsedTimer timer;
    timer.start();
    while (!result && timer.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!result) {
      ADD_FAILURE() << "no answer within 30 s";
      // A made-up offline failure with status 0 lets the caller carry on after a timeout; the test
      // is already marked as failed.
      return std::unexpected(BackendFailure{BackendFailure::Kind::offline, 0, {}, "test timeout"});
    }
    return *result;
  }

  // Runs the event loop until `done` holds or `ms` pass.
  template <class Condition>
  static void wait_until(Condition done, int ms = 10'000) {
    // Running out of time is not reported as a failure, so the caller has to check the condition
    // afterwards.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  static QJsonArray rows_of(const BackendResult& result) {
    EXPECT_TRUE(result.has_value()) << describe(result);
    // A failed result or a body that is not a JSON array gives an empty array. The check above
    // records a failed call but does not stop the test.
    return json_of(result).value_or(QJsonDocument()).array();
  }

  static QJsonObject object_of(const BackendResult& result) {
    EXPECT_TRUE(result.has_value()) << describe(result);
    return json_of(result).value_or(QJsonDocument()).object();
  }

  // Works for success and failure alike, so a test can compare a refused call's HTTP status
  // directly. A timeout in run() gives 0.
  static int status_of(const BackendResult& result) { return result ? result->status : result.error().status; }

  static std::string describe(const BackendResult& result) {
    if (result) return "status " + std::to_string(result->status) + ": " + result->body.toStdString();
    return "failure kind " + std::to_string(static_cast<int>(result.error().kind)) + " status " +
           std::to_string(result.error().status) + " code " + result.error().code.toStdString() + ": " +
           result.error().message.toStdString();
  }

  // Signs a new account up (the server confirms it at once) and in.
  Account sign_up(const QString& name = {}) {
    const QString email = (name.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : name) + "@example.org";
    auto c = client();
    const QJsonObject session = object_of(run([&](auto done) {
      c->auth("signup", {{"email", email}, {"password", "correct horse"}}, done);
    }));
    return session_account(session, email);
  }

  // The default password is the one sign_up() registers, so the two must change together.
  Account sign_in(const QString& email, const QString& password = "correct horse") {
    auto c = client();
    return session_account(object_of(run([&](auto done) {
                             c->auth("token?grant_type=password", {{"email", email}, {"password", password}}, done);
                           })),
                           email);
  }

  static Account session_account(const QJsonObject& session, const QString& email) {
    Account account;
    account.email = email;
    // The id sits inside the "user" object, the tokens at the top level. Absent fields become
    // empty strings, and only the access token is checked.
    account.id = session.value("user").toObject().value("id").toString();
    account.access_token = session.value("access_token").toString();
    account.refresh_token = session.value("refresh_token").toString();
    EXPECT_FALSE(account.access_token.isEmpty()) << QJsonDocument(session).toJson().toStdString();
    return account;
  }

  std::string sql(const std::string& statement) { return backend_->sql(statement); }

  static std::unique_ptr<LocalCluster> cluster_;
  std::unique_ptr<LocalBackend> backend_;
};

// Inline, so that several test sources can include this header without defining the member twice.
inline std::unique_ptr<LocalCluster> BackendStack::cluster_;

inline QUrlQuery query(std::initializer_list<std::pair<QString, QString>> items) {
  QUrlQuery q;
  // Items are appended in the order given and a repeated key is kept, so two filters on one column
  // both reach the server.
  for (const auto& [key, value] : items) q.addQueryItem(key, value);
  return q;
}

}  // namespace travik::app::test
