// The backend through the application's client on a private PostgreSQL
// cluster (tests/support/local_backend.h): a 500-row read, a 100-card
// upsert and the delivery of one live change.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>
#include <memory>
#include <optional>

#include "app/shell/backend/backend_client.h"
#include "app/shell/backend/backend_realtime.h"
#include "tests/support/local_backend.h"

namespace {

using travik::app::BackendClient;
using travik::app::BackendConfig;
using travik::app::BackendRealtime;
using travik::app::BackendResult;

struct Stack {
  travik::testing::LocalCluster cluster;
  travik::testing::LocalBackend backend{cluster};
  BackendConfig config;
  QString user;
  std::unique_ptr<BackendClient> client;

  Stack() {
    config.supabase_url = QString::fromStdString(backend.url());
    config.supabase_anon_key = QString::fromStdString(backend.anon_key());
    client = std::make_unique<BackendClient>(config);
    const QJsonObject session = json(wait([&](auto done) {
      client->auth("signup", {{"email", "bench@example.org"}, {"password", "correct horse"}}, done);
    }));
    user = session.value("user").toObject().value("id").toString();
    client->set_session_token(session.value("access_token").toString());
  }

  template <class Call>
  static BackendResult wait(Call&& call) {
    std::optional<BackendResult> result;
    call([&](BackendResult r) { result = std::move(r); });
    // Sleeps until the answer's event: a spinning wait would take a core
    // from the server and PostgreSQL it is timing.
    while (!result) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return *result;
  }

  static QJsonObject json(const BackendResult& result) {
    return result ? travik::app::json_of(result).value_or(QJsonDocument()).object() : QJsonObject();
  }
};

Stack& stack() {
  static int argc = 1;
  static char name[] = "backend_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  static Stack instance;
  return instance;
}

QJsonArray cards(const QString& user, int count, int version) {
  QJsonArray rows;
  for (int i = 0; i < count; ++i)
    rows.append(QJsonObject{{"id", QString("card-%1").arg(i)},
                            {"user_id", user},
                            {"deck_id", "deck"},
                            {"front_content", QString("front %1 v%2").arg(i).arg(version)},
                            {"back_content", "back"},
                            {"card_type", "basic"},
                            {"updated_at", QString("2030-01-01T00:00:%1.000Z").arg(version % 60, 2, 10, QChar('0'))}});
  return rows;
}

void BM_Read500Rows(benchmark::State& state) {
  Stack& s = stack();
  Stack::wait([&](auto done) { s.client->insert("cards", cards(s.user, 500, 1), "id", done); });
  const QUrlQuery query{{"select", "id,deck_id,front_content,back_content,card_type,updated_at,seq"},
                        {"user_id", "eq." + s.user},
                        {"seq", "gt.0"},
                        {"order", "seq.asc"},
                        {"limit", "500"}};
  for (auto _ : state) {
    const BackendResult r = Stack::wait([&](auto done) { s.client->read("cards", query, done); });
    if (!r) state.SkipWithError(("read failed: " + r.error().message.toStdString()).c_str());
  }
}
BENCHMARK(BM_Read500Rows)->Unit(benchmark::kMillisecond);

void BM_Upsert100Cards(benchmark::State& state) {
  Stack& s = stack();
  int version = 2;
  for (auto _ : state) {
    const QJsonArray rows = cards(s.user, 100, ++version);
    const BackendResult r = Stack::wait([&](auto done) { s.client->insert("cards", rows, "id", done); });
    if (!r) state.SkipWithError(("upsert failed: " + r.error().message.toStdString()).c_str());
  }
}
BENCHMARK(BM_Upsert100Cards)->Unit(benchmark::kMillisecond);

// From a friend request's insert to its change arriving at the addressee.
// Each repetition signs a new sender up: an address signs up once, and a
// sender may send 50 requests a day.
void BM_RealtimeDelivery(benchmark::State& state) {
  Stack& s = stack();
  static int senders = 0;
  BackendClient sender(s.config);
  const QString email = QString("sender-%1@example.org").arg(++senders);
  const QJsonObject other = Stack::json(Stack::wait([&](auto done) {
    sender.auth("signup", {{"email", email}, {"password", "correct horse"}}, done);
  }));
  sender.set_session_token(other.value("access_token").toString());
  const QString sender_id = other.value("user").toObject().value("id").toString();
  if (sender_id.isEmpty()) {
    state.SkipWithError("the sender's sign-up failed");
    return;
  }
  BackendRealtime live(s.config);
  live.set_access_token(s.client->session_token());
  bool joined = false;
  int heard = 0;
  QObject::connect(&live, &BackendRealtime::joined, [&] { joined = true; });
  QObject::connect(&live, &BackendRealtime::changed, [&] { ++heard; });
  live.join("friend_streaks_personal");
  while (!joined) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  const QJsonArray request{QJsonObject{{"from_user", sender_id}, {"to_user", s.user}}};
  // The request is declined after each round so the next may be sent; a
  // sender has 50 a day, hence the fixed count of rounds.
  for (auto _ : state) {
    heard = 0;
    QElapsedTimer timer;
    timer.start();
    const BackendResult sent = Stack::wait([&](auto done) { sender.insert("friend_requests", request, "", done); });
    if (!sent) {
      state.SkipWithError(("the request was refused: " + sent.error().message.toStdString()).c_str());
      break;
    }
    QTimer give_up;  // wakes the wait when nothing arrives
    give_up.setSingleShot(true);
    give_up.start(5000);
    while (heard == 0 && give_up.isActive())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // A change that never came is a failure, not a time.
    if (heard == 0) {
      state.SkipWithError("the change did not arrive within 5 s");
      break;
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    state.PauseTiming();
    Stack::wait([&](auto done) {
      s.client->update("friend_requests", QUrlQuery{{"status", "eq.pending"}}, {{"status", "declined"}}, done);
    });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RealtimeDelivery)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
