// Cloud sync through the application's sync service against the backend on
// a private PostgreSQL cluster (tests/support/local_backend.h): the first
// backup of 100,000 cards in 2,000 decks with 1,000 images; the first pull
// of them into an empty store on a second machine (in a process of its own,
// whose peak resident memory is reported); a quiet two-way run; a two-way
// run with 10 changes. Each is timed once (a run changes what the next
// finds); each repetition of the first backup (--benchmark_repetitions)
// starts over with a new account, new folders and rows of its own (the
// server keeps every account's rows, so ids are the account's), each
// repetition of the first pull pulls into a new empty store, and the runs
// after them take the newest.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/features/sync/sync_service.h"
#include "app/shell/backend/backend_client.h"
#include "core/store/sqlite.h"
#include "tests/support/local_backend.h"

namespace {

using travik::app::BackendClient;
using travik::app::BackendConfig;
using travik::app::BackendResult;
using travik::facade::TravikDatabase;
using travik::features::sync::SyncService;
using travik::features::sync::SyncSession;

constexpr int kDecks = 2000;
constexpr int kCards = 100'000;
constexpr int kImages = 1000;

class FixedSession final : public SyncSession {
 public:
  FixedSession(QString user, QString token) : user_(std::move(user)), token_(std::move(token)) {}
  QString user_id() const override { return user_; }
  QString access_token() const override { return token_; }
  void renew(std::function<void(QString)> done) override { done(token_); }

 private:
  QString user_, token_;
};

// One machine: a store, its folders and its sync service for the account.
struct Machine {
  Machine(const QString& root, const BackendConfig& config, const QString& user, const QString& token, bool two_way)
      : session(user, token) {
    QDir().mkpath(root + "/media");
    auto opened = TravikDatabase::open((root + "/travik.db").toStdString(), (root + "/media").toStdString());
    if (!opened) throw std::runtime_error("the store does not open: " + opened.error().display());
    db = *opened;
    QSettings(root + "/settings.ini", QSettings::IniFormat).setValue(SyncService::kTwoWayKey, two_way);
    auto source = db;
    service = std::make_unique<SyncService>(travik::features::sync::SyncServiceSetup{
        .core = [source] { return source; },
        .backend = config,
        .settings_file = root + "/settings.ini",
        .backups_dir = root + "/backups",
        .media_dir = root + "/media",
        .clock = travik::app::AppClock::system(),
    });
    service->set_session(&session);
  }

  // One run to its end; its seconds. Throws when it does not complete.
  double sync() {
    bool finished = false;
    auto link = QObject::connect(service.get(), &SyncService::runFinished, [&] { finished = true; });
    QElapsedTimer timer;
    timer.start();
    service->run(true);
    // Sleeps until the next event: a spinning wait would take a core from
    // the server and PostgreSQL it is timing.
    while (!finished) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(link);
    if (service->phase() != "complete" && service->phase() != "linkedExisting")
      throw std::runtime_error("the run ended " + service->phase().toStdString() + ": " +
                               service->message().toStdString());
    return timer.nsecsElapsed() / 1e9;
  }

  void exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {}) {
    auto done = db->with_store([&](travik::store::Connection conn) -> travik::facade::FfiResult<void> {
      auto st = conn.prepare(sql);
      if (!st) return travik::facade::ffi_fail(travik::facade::FfiError::from(st.error()));
      for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
      return travik::facade::lift(st->run());
    });
    if (!done) throw std::runtime_error(done.error().display() + "\n" + sql);
  }

  FixedSession session;
  std::shared_ptr<TravikDatabase> db;
  std::unique_ptr<SyncService> service;
};

// The ids of account `account`'s rows.
std::string deck_id(int account, int d) { return fmt::format("a{}-deck{:04}", account, d); }
std::string card_id(int account, int c) { return fmt::format("a{}-card{:06}", account, c); }

// The first machine's collection: every deck top-level, 50 cards each, one
// card in a hundred with its own image.
void fill_collection(Machine& m, const QString& media, int account) {
  m.exec("BEGIN");
  for (int d = 0; d < kDecks; ++d)
    m.exec("INSERT INTO decks (id, user_id, name) VALUES (?1, 'local', ?2)",
           {deck_id(account, d), fmt::format("Deck {}", d)});
  for (int c = 0; c < kCards; ++c) {
    std::string front = fmt::format("Question number {} of the bench collection", c);
    if (c % (kCards / kImages) == 0) {
      const QString image = QString("image%1.png").arg(c);
      QFile file(media + "/" + image);
      if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("no media folder");
      file.write(QByteArray(20 * 1024, char('a' + c % 26)));
      front += "<img src=\"/media/" + image.toStdString() + "\">";
    }
    m.exec("INSERT INTO cards (id, deck_id, front_content, back_content) VALUES (?1, ?2, ?3, 'The answer')",
           {card_id(account, c), deck_id(account, c % kDecks), front});
  }
  m.exec("COMMIT");
}

struct Stack {
  travik::testing::LocalCluster cluster;
  travik::testing::LocalBackend backend{cluster};
  BackendConfig config;
  QString user, token;
  int accounts = 0;
  int pulls = 0;
  QTemporaryDir dir;
  std::unique_ptr<Machine> first, second;

  Stack() {
    config.supabase_url = QString::fromStdString(backend.url());
    config.supabase_anon_key = QString::fromStdString(backend.anon_key());
  }

  // A new account, whose cloud copy is empty: the one the next machines use.
  void sign_up() {
    ++accounts;
    BackendClient client(config);
    std::optional<BackendResult> result;
    const QString email = QString("sync-bench-%1@example.org").arg(accounts);
    client.auth("signup", {{"email", email}, {"password", "correct horse"}},
                [&](BackendResult r) { result = std::move(r); });
    while (!result) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const QJsonObject session = travik::app::json_of(*result).value_or(QJsonDocument()).object();
    user = session.value("user").toObject().value("id").toString();
    token = session.value("access_token").toString();
    if (user.isEmpty() || token.isEmpty()) throw std::runtime_error("the sign-up failed");
  }

  // The folder of machine `name` of the current account.
  QString root(const char* name) const { return dir.filePath(QString("%1-%2").arg(name).arg(accounts)); }
  // The folder of the newest first pull.
  QString second_root() const { return dir.filePath(QString("second-%1-%2").arg(accounts).arg(pulls)); }
};

Stack& stack() {
  static Stack s;
  return s;
}

// The kernel's peak resident set of this process, in MiB.
double peak_resident_mib() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
  return -1;
}

void BM_FirstBackup(benchmark::State& state) {
  Stack& s = stack();
  s.sign_up();
  s.first = std::make_unique<Machine>(s.root("first"), s.config, s.user, s.token, false);
  fill_collection(*s.first, s.root("first") + "/media", s.accounts);
  for (auto _ : state) state.SetIterationTime(s.first->sync());
  state.counters["cards"] = kCards;
}

// The second machine's first pull runs in a child process (this program
// with --pull-into), so that its peak memory is its own.
void BM_FirstPullOnSecondStore(benchmark::State& state) {
  Stack& s = stack();
  ++s.pulls;
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--pull-into", s.second_root(), s.config.supabase_url, s.config.supabase_anon_key, s.user, s.token});
    child.waitForFinished(-1);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || figures.size() != 2) {
      state.SkipWithError(child.readAllStandardError().constData());
      return;
    }
    state.SetIterationTime(figures[0].toDouble());
    state.counters["peak_MiB"] = figures[1].toDouble();
  }
  s.second = std::make_unique<Machine>(s.second_root(), s.config, s.user, s.token, true);
}

void BM_QuietTwoWayRun(benchmark::State& state) {
  Stack& s = stack();
  s.second->sync();  // whatever its first pull left to send
  for (auto _ : state) state.SetIterationTime(s.second->sync());
}

void BM_TwoWayRunWithTenChanges(benchmark::State& state) {
  Stack& s = stack();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < 10; ++i)
      s.second->exec(
          "UPDATE cards SET back_content = ?1, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ','now') WHERE id = ?2",
          {fmt::format("Changed in round {}", round), card_id(s.accounts, i * 997)});
    state.ResumeTiming();
    state.SetIterationTime(s.second->sync());
  }
}

BENCHMARK(BM_FirstBackup)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstPullOnSecondStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_QuietTwoWayRun)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoWayRunWithTenChanges)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// --pull-into <root> <url> <key> <user> <token>: one two-way run into an
// empty store; prints its seconds and the process's peak resident MiB.
int pull_into(const QStringList& args) {
  BackendConfig config;
  config.supabase_url = args[3];
  config.supabase_anon_key = args[4];
  try {
    Machine m(args[2], config, args[5], args[6], true);
    const double seconds = m.sync();
    std::printf("%.3f %.1f\n", seconds, peak_resident_mib());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() == 7 && args[1] == "--pull-into") return pull_into(args);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
