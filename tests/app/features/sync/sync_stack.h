// The sync service over the real stack for a test: a store (or two), the
// backend server on a private PostgreSQL cluster with its request log and
// request switch, and a session signed in through the backend client.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <fstream>
#include <memory>
#include <vector>

#include "app/features/sync/sync_service.h"
#include "app/features/sync/sync_session.h"
#include "tests/app/shell/backend/backend_stack.h"
#include "tests/sync/two_devices.h"

namespace travik::features::sync::test {

using app::test::Account;
using app::test::BackendStack;

// A session over an account signed in against the local backend; a renewal
// and a fresh token sign in again with the password.
class TestSession final : public SyncSession {
 public:
  TestSession(BackendStack& stack, Account account) : stack_(stack), account_(std::move(account)) {}

  QString user_id() const override { return account_.id; }
  QString access_token() const override { return account_.access_token; }
  void renew(std::function<void(QString)> done) override {
    ++renewals;
    account_ = stack_sign_in(account_.email);
    done(account_.access_token);
  }
  // A fresh token comes after a round trip to the server as well.
  void fresh_token(std::function<void(QString)> done) override {
    account_ = stack_sign_in(account_.email);
    done(account_.access_token);
  }
  void sign_in() { emit signedIn(); }
  void sign_out() { emit signedOut(); }
  void reach_server() { emit serverReached(); }
  void spoil_token() { account_.access_token = "not-a-token"; }

  int renewals = 0;
  std::function<Account(const QString&)> stack_sign_in;

 private:
  BackendStack& stack_;
  Account account_;
};

// One request of the server's log.
struct LoggedRequest {
  QString method, path, query, body, event;
  int rows = -1;
  int status = 0;
  double start = 0, end = 0;
};

// One machine: a store, its media and backups folders, its settings file
// and its sync service, on its own clock (the system's unless given).
struct Machine {
  Machine(const travik::testing::TempDir& dir, const std::string& name, app::BackendConfig config,
          std::vector<int>* pauses, app::AppClock clock = app::AppClock::system())
      : device(dir, name), db_path(dir.file(name + ".db")), root(QString::fromStdString(dir.file(name + "-app"))) {
    QDir().mkpath(root);
    SyncServiceSetup setup{
        .core = [this] { return db; },
        .backend = std::move(config),
        .settings_file = root + "/settings.ini",
        .backups_dir = root + "/backups",
        .media_dir = QString::fromStdString(dir.file(name + "-media")),
        .clock = clock,
        .pause =
            [pauses](int ms, std::function<void()> next) {
              if (pauses) pauses->push_back(ms);
              QTimer::singleShot(0, std::move(next));
            },
        .wait_to_retry =
            [this](int ms, std::function<void()> next) {
              retries.push_back({ms, std::move(next)});
            },
    };
    media_dir = setup.media_dir;
    db = std::shared_ptr<facade::TravikDatabase>(&device.db(), [](facade::TravikDatabase*) {});
    service = std::make_unique<SyncService>(std::move(setup));
  }

  void set_two_way(bool on) {
    QSettings(root + "/settings.ini", QSettings::IniFormat).setValue(SyncService::kTwoWayKey, on);
  }

  // Runs the service once to its end; the phases it published on the way.
  std::vector<QString> sync(std::optional<bool> user_initiated = true) {
    std::vector<QString> phases;
    auto link = QObject::connect(service.get(), &SyncService::progressChanged, [&] {
      if (phases.empty() || phases.back() != service->phase()) phases.push_back(service->phase());
    });
    bool finished = false;
    auto done = QObject::connect(service.get(), &SyncService::runFinished, [&] { finished = true; });
    service->run(user_initiated);
    QElapsedTimer timer;
    timer.start();
    while (!finished && timer.elapsed() < 600'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(finished) << "the run did not end";
    QObject::disconnect(link);
    QObject::disconnect(done);
    return phases;
  }

  // The offline retries the service asked for, in order; a test ends a wait
  // by calling its function.
  struct Retry {
    int ms;
    std::function<void()> next;
  };
  std::vector<Retry> retries;

  facade::two_devices::Device device;
  std::string db_path;
  QString root;
  QString media_dir;
  std::shared_ptr<facade::TravikDatabase> db;
  std::unique_ptr<SyncService> service;
};

class SyncStack : public BackendStack {
 protected:
  app::test::LocalBackendOptions options() const override {
    app::test::LocalBackendOptions o;
    o.settings_json["testing"] = "{\"request_log\": \"" + log_path() + "\", \"switch\": \"" + switch_path() + "\"}";
    return o;
  }

  std::string log_path() const { return dir_.file("requests.jsonl"); }
  std::string switch_path() const { return dir_.file("switch.json"); }

  // The request log and the switch, with the server's clock moved by the seconds
  // move_server_clock last wrote.
  app::test::LocalBackendOptions options_with_movable_clock() const {
    app::test::LocalBackendOptions o;
    o.settings_json["testing"] = "{\"request_log\": \"" + log_path() + "\", \"switch\": \"" + switch_path() +
                                 "\", \"clock_file\": \"" + dir_.file("server-clock") + "\"}";
    return o;
  }
  void move_server_clock(qint64 seconds) const { std::ofstream(dir_.file("server-clock")) << seconds; }

  // Replaces the switch's rules (a JSON list).
  void set_switch(const std::string& rules) {
    const std::string part = switch_path() + ".part";
    std::ofstream(part) << rules;
    std::filesystem::rename(part, switch_path());
  }

  bool held() const {
    return std::ranges::any_of(requests(), [](const LoggedRequest& r) { return r.event == "held"; });
  }

  // Lets every held request go, and whether a `method` request to `path`
  // was then answered (waiting for one).
  bool let_held_requests_go(const QString& path, const QString& method) {
    set_switch("[]");
    const auto answered = [&] {
      return std::ranges::any_of(requests(path, method), [](const LoggedRequest& r) { return r.event.isEmpty(); });
    };
    wait_until(answered);
    return answered();
  }

  void clear_log() { std::filesystem::remove(log_path()); }

  std::vector<LoggedRequest> requests(const QString& path_prefix = {}, const QString& method = {}) const {
    std::vector<LoggedRequest> found;
    QFile file(QString::fromStdString(log_path()));
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject o = QJsonDocument::fromJson(line).object();
      if (o.isEmpty()) continue;
      LoggedRequest r{o["method"].toString(), o["path"].toString(),  o["query"].toString(),
                      o["body"].toString(),   o["event"].toString(), o["rows"].isNull() ? -1 : o["rows"].toInt(),
                      o["status"].toInt(),    o["start"].toDouble(), o["end"].toDouble()};
      if (!r.path.startsWith(path_prefix) || (!method.isEmpty() && r.method != method)) continue;
      found.push_back(r);
    }
    std::ranges::stable_sort(found, {}, &LoggedRequest::start);
    return found;
  }

  std::unique_ptr<Machine> machine(const std::string& name, std::vector<int>* pauses = nullptr,
                                   app::AppClock clock = app::AppClock::system()) {
    return std::make_unique<Machine>(dir_, name, config(), pauses, std::move(clock));
  }

  std::unique_ptr<TestSession> session_for(const Account& account) {
    auto session = std::make_unique<TestSession>(*this, account);
    session->stack_sign_in = [this](const QString& email) { return sign_in(email); };
    return session;
  }

  travik::testing::TempDir dir_;
};

}  // namespace travik::features::sync::test
