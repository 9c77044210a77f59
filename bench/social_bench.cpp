// The Friends tab's work: rebuilding the leaderboard and chart for 200
// friends over 30 days (pure, main thread), and loading a list of 200
// friends from the tests' local backend through the friend graph service,
// with the number of HTTP requests the load made counted at a forwarding
// socket in front of the server (SOCIAL_BENCH_TRACE=1 prints each one).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>
#include <memory>
#include <optional>

#include "app/features/social/friend_graph_service.h"
#include "app/features/social/social_tab_rebuild.h"
#include "app/shell/backend/backend_client.h"
#include "tests/support/local_backend.h"

namespace {

using namespace travik::features::social;
using travik::app::BackendClient;
using travik::app::BackendConfig;
using travik::app::BackendResult;

// Shared by both benchmarks: it sizes the in-memory input, the number of accounts inserted into
// the backend, and the count the load benchmark checks at its end.
constexpr int kFriends = 200;

// Today is fixed, so the dates and counts are the same on each run; only the ids are random.
SocialTabInput two_hundred_friends(TimeWindow window) {
  SocialTabInput in;
  in.window = window;
  in.today = QDate(2026, 3, 14);
  in.user_id = QUuid::createUuid();
  in.my_handle = "me";
  // Day 0 is today with 10 reviews and day 29 is 2026-02-13 with 39.
  for (int day = 0; day < 30; ++day)
    in.local_counts.push_back({in.today.addDays(-day).toString(Qt::ISODate), 10 + day});
  for (int i = 0; i < kFriends; ++i) {
    Friend f;
    f.id = QUuid::createUuid();
    f.handle = QString("friend_%1").arg(i);
    f.friend_streak_with_viewer = i % 40;
    in.friends.push_back(f);
    auto& days = in.friend_counts[f.id];
    // Counts stay within 0 to 49: friend 10 on day 5 gets (70 + 15) % 50 = 35. Friends 50 apart
    // get identical counts, so the ranking also has to deal with ties.
    for (int day = 0; day < 30; ++day)
      days.push_back({f.id, in.today.addDays(-day).toString(Qt::ISODate), (i * 7 + day * 3) % 50});
    // Last ranks run against list order, from 200 for friend 0 down to 1 for friend 199.
    in.previous_ranks[f.id] = kFriends - i;
  }
  return in;
}

void BM_Rebuild200Friends(benchmark::State& state) {
  // Built once, outside the timed loop. Both windows get the same thirty days of counts, so the
  // seven-day case includes passing over the older ones.
  const auto input = two_hundred_friends(state.range(0) == 30 ? TimeWindow::thirty_day : TimeWindow::seven_day);
  for (auto _ : state) {
    auto out = rebuild_social_tab(input);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Rebuild200Friends)->Arg(30)->Arg(7)->Unit(benchmark::kMillisecond);

// Forwards every connection to the server and counts the HTTP requests
// sent through it (one Host header each).
class CountingForwarder : public QObject {
 public:
  // No port is given, so the system picks a free one, which url() reads back. One newConnection
  // signal can stand for several waiting connections, hence the loop until none is left.
  explicit CountingForwarder(quint16 server_port) : server_port_(server_port) {
    listener_.listen(QHostAddress::LocalHost);
    QObject::connect(&listener_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* in = listener_.nextPendingConnection()) pair(in);
    });
  }
  QString url() const { return QString("http://127.0.0.1:%1").arg(listener_.serverPort()); }
  // A running total that is not reset; callers compare two readings.
  int requests = 0;

 private:
  void pair(QTcpSocket* in) {
    // The outgoing socket is a child of the incoming one, so deleting the latter frees both.
    auto* out = new QTcpSocket(in);
    out->connectToHost(QHostAddress::LocalHost, server_port_);
    QObject::connect(in, &QTcpSocket::readyRead, out, [this, in, out] {
      const QByteArray bytes = in->readAll();
      // Counting headers instead of connections lets several requests on one kept-alive connection
      // each count.
      requests += static_cast<int>(bytes.count("\r\nHost: "));
      if (qEnvironmentVariableIsSet("SOCIAL_BENCH_TRACE"))
        qInfo("%s", bytes.left(bytes.indexOf('\r')).left(160).constData());
      out->write(bytes);
    });
    QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
    QObject::connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
    // When the server closes, disconnectFromHost first sends what is still buffered to the client,
    // then the disconnected signal deletes the pair.
    QObject::connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
  }

  QTcpServer listener_;
  quint16 server_port_;
};

class BenchSession final : public travik::app::AccountSession {
 public:
  BenchSession(QString id, QString token) : id_(std::move(id)), token_(std::move(token)) {}
  std::string user_id() const override { return id_.toUpper().toStdString(); }
  QString email() const override { return "bench@example.org"; }
  // The callback runs before this returns, always with the token from sign-up.
  void fresh_access_token(TokenDone done) override { done(token_); }

 private:
  QString id_, token_;
};

// Member order matters: the backend is built on the cluster, and destruction in reverse ends the
// session and client before the forwarder and servers.
struct Stack {
  travik::testing::LocalCluster cluster;
  travik::testing::LocalBackend backend{cluster};
  std::unique_ptr<CountingForwarder> forwarder;
  BackendConfig config;
  std::unique_ptr<BackendClient> client;
  std::unique_ptr<BenchSession> session;

  Stack() {
    forwarder = std::make_unique<CountingForwarder>(QUrl(QString::fromStdString(backend.url())).port());
    // The client is given the forwarder's address, not the server's, so that its requests are
    // counted.
    config.supabase_url = forwarder->url();
    config.supabase_anon_key = QString::fromStdString(backend.anon_key());
    client = std::make_unique<BackendClient>(config);
    // Stays empty until the reply arrives. The forwarder runs on this thread too, so the loop
    // below must process events for the request to get through at all.
    std::optional<BackendResult> signed_up;
    client->auth("signup", {{"email", "bench@example.org"}, {"password", "correct horse"}},
                 [&](BackendResult r) { signed_up = std::move(r); });
    while (!signed_up) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QJsonObject s = travik::app::json_of(*signed_up).value_or(QJsonDocument()).object();
    const QString me = s.value("user").toObject().value("id").toString();
    client->set_session_token(s.value("access_token").toString());
    session = std::make_unique<BenchSession>(me, s.value("access_token").toString());
    // 200 accounts (each with its generated handle and profile), friends
    // both ways, each pair with a streak row.
    const std::string id = "'" + me.toStdString() + "'";
    backend.sql("INSERT INTO auth.users (email) SELECT 'friend' || g || '@example.org' FROM generate_series(1, " +
                std::to_string(kFriends) + ") g");
    // The id condition leaves out the signed-in account, which would otherwise befriend itself.
    backend.sql("INSERT INTO public.friendships (user_id, friend_id) SELECT " + id +
                "::uuid, id FROM auth.users WHERE id <> " + id + "::uuid");
    backend.sql("INSERT INTO public.friendships (user_id, friend_id) SELECT id, " + id +
                "::uuid FROM auth.users WHERE id <> " + id + "::uuid");
    // least and greatest put the smaller id in user_a, giving one row per pair whichever side it
    // is seen from.
    backend.sql(
        "INSERT INTO public.friend_streaks (user_a, user_b, current_streak, longest_streak) "
        "SELECT least(id, " +
        id + "::uuid), greatest(id, " + id +
        "::uuid), 3, 9 FROM auth.users "
        "WHERE id <> " +
        id + "::uuid");
  }
};

// Built on first use and kept, because the library may call the benchmark function several times.
// The application comes before the Stack, whose constructor needs the event loop, and argc and
// argv are static because Qt keeps references to them.
Stack& stack() {
  static int argc = 1;
  static char name[] = "social_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  static Stack instance;
  return instance;
}

void BM_LoadFriends200(benchmark::State& state) {
  Stack& s = stack();
  FriendGraphSetup setup{
      .client = s.client.get(), .session = s.session.get(), .clock = travik::app::AppClock::system()};
  FriendGraphService graph(std::move(setup));
  // A signed-in session starts the service's own loads: let them finish.
  for (int seen = -1; seen != s.forwarder->requests;) {
    // Waits in two-second windows until one passes without a new request: with 7 at the start and
    // 9 after the first window, a second window that stays at 9 ends the wait.
    seen = s.forwarder->requests;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  int requests = 0;
  for (auto _ : state) {
    const int before = s.forwarder->requests;
    bool done = false;
    // The callback writes to a local, so the iteration must not end before it has run.
    graph.load_friends([&] { done = true; });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // Overwritten on each pass, so the reported figure is that of the last load alone.
    requests = s.forwarder->requests - before;
  }
  if (graph.friends().size() != kFriends) state.SkipWithError("not every friend was loaded");
  state.counters["friends"] = static_cast<double>(graph.friends().size());
  state.counters["requests"] = requests;
}
BENCHMARK(BM_LoadFriends200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
