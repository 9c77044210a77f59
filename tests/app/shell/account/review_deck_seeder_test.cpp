// The demonstration account's review deck: fetched once from the public
// starter-deck storage of a local server, checked by its digest, imported
// for that user and remembered; every failure imports nothing and leaves
// the flag unset.
#include "app/shell/account/review_deck_seeder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/app/shell/qt_application.h"
#include "tests/support/temp_dir.h"

namespace travik::app::test {
namespace {

// sha256sum tests/fixtures/anki/ankihub-small.apkg
constexpr const char* kDeckDigest = "a2fbf8f89f666ef25bc55448cbcefbbfeb6b39e35d5333c319071be9240d1424";
constexpr const char* kAccount = "3f2b9c1e-7d4a-4e8b-9a6c-1d2e3f4a5b6c";
// The only path the server registers; a request for any other gets the library's 404 and isn't
// counted in `requests`.
constexpr const char* kDeckPath = "/storage/v1/object/public/starter-decks/review/skeletal-system.apkg";

// Binary mode keeps the bytes as they are, which the digest depends on. A file that can't be
// opened gives an empty string, which SetUp asserts against.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The backend's public storage: the review deck answers `body` with
// `status`, held until `release` when `hold` is set.
class StorageServer {
 public:
  StorageServer() {
    // Binding here, before the thread starts, means url() has the right port as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Get(kDeckPath, [this](const httplib::Request&, httplib::Response& response) {
      // Counted before the wait below, so a test can see that a request has arrived while its
      // answer is still held back.
      ++requests;
      while (hold && !release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      response.status = status;
      response.set_content(body, "application/octet-stream");
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~StorageServer() {
    // Must come before stop() and join(): a handler still waiting on `hold` would otherwise never
    // return, and neither would the join.
    release = true;
    server_.stop();
    thread_.join();
  }
  QString url() const { return QString("http://127.0.0.1:%1").arg(port_); }

  // `body` and `status` are plain fields read on the server thread, so tests set them only before
  // a download starts. The atomics below may change or be read while one is in flight.
  std::string body;
  int status = 200;
  std::atomic<int> requests{0};
  std::atomic<bool> hold{false};
  std::atomic<bool> release{false};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// Joins a real database, settings file and backend client to the local server. The seeder sees the
// fixture through its hooks, and what it logs and signals is gathered in `lines`, `error_contexts`
// and `outcomes` for the tests to compare.
class ReviewDeckSeederTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_qt_application();
    server.body = read_file("tests/fixtures/anki/ankihub-small.apkg");
    ASSERT_FALSE(server.body.empty());
    auto opened = facade::TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
    ASSERT_TRUE(opened.has_value());
    db = *opened;
    QDir().mkpath(temp_dir());
    BackendConfig config;
    config.supabase_url = server.url();
    config.supabase_anon_key = "anon";
    client = std::make_unique<BackendClient>(config);
    settings = std::make_unique<QSettings>(QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat);
  }

  QString temp_dir() const { return QString::fromStdString(dir.file("tmp")); }

  // The hooks hold `this` and read the fixture's fields when called, so a test can change
  // `current_user` halfway through a run, and the seeder must not outlive the fixture. Without
  // `with_database` the core hook answers null, as when the database is closed.
  std::unique_ptr<ReviewDeckSeeder> seeder(const QString& digest = kDeckDigest, bool with_database = true) {
    ReviewDeckSeeder::Hooks hooks;
    hooks.core = [this, with_database] { return with_database ? db : nullptr; };
    hooks.current_user = [this] { return current_user; };
    hooks.log_info = [this](const QString& line, const QString&) { lines << line; };
    hooks.log_error = [this](const QString& line, const QString& context) {
      lines << line;
      error_contexts << context;
    };
    hooks.temp_dir = temp_dir();
    auto made = std::make_unique<ReviewDeckSeeder>(kAccount, digest, *client, *settings, hooks);
    QObject::connect(made.get(), &ReviewDeckSeeder::finished,
                     [this](const QString&, bool seeded) { outcomes << seeded; });
    return made;
  }

  // `count` is the total since `outcomes` was last cleared, not the number of further ones. The
  // loop runs the event loop, on which the seeder's work proceeds, and gives up after 30 seconds.
  void wait_for_outcomes(int count) {
    QElapsedTimer timer;
    timer.start();
    while (outcomes.size() < count && timer.elapsed() < 30'000) process_events();
    ASSERT_EQ(outcomes.size(), count) << lines.join("\n").toStdString();
  }

  std::size_t decks_of(const QString& user) {
    auto data = db->get_dashboard_data(user.toStdString());
    return data ? data->decks.size() : 0;
  }
  // The key uses the id exactly as spelt, so callers pass the same upper-case form they gave to
  // seed_if_needed.
  bool flag_of(const QString& user) { return settings->value(kReviewDeckSeededKeyPrefix + user, false).toBool(); }
  // Hidden files are counted too, so a leftover download with a dot name would show.
  qsizetype files_left() const { return QDir(temp_dir()).entryList(QDir::Files | QDir::Hidden).size(); }

  testing::TempDir dir;
  StorageServer server;
  std::shared_ptr<facade::TravikDatabase> db;
  std::unique_ptr<BackendClient> client;
  std::unique_ptr<QSettings> settings;
  QString current_user = QString(kAccount).toUpper();
  QStringList lines;
  QStringList error_contexts;  // of the failures among `lines`
  QList<bool> outcomes;
};

TEST_F(ReviewDeckSeederTest, TheDesignatedAccountGetsTheDeckOnce) {
  const QString user = QString(kAccount).toUpper();  // the configured id is lower case
  auto s = seeder();
  s->seed_if_needed(user);
  s->seed_if_needed(user);  // an initial session and a refresh at once
  wait_for_outcomes(1);
  EXPECT_TRUE(outcomes[0]);
  // Two calls but one request: the second call found the first still running and started nothing.
  EXPECT_EQ(server.requests, 1);
  EXPECT_TRUE(flag_of(user));
  EXPECT_GT(decks_of(user), 0u);
  // The deck belongs to the named user alone; importing it for the signed-out user "local" would
  // show here.
  EXPECT_EQ(decks_of("local"), 0u);
  EXPECT_EQ(files_left(), 0);
  EXPECT_FALSE(lines.join("\n").contains(user, Qt::CaseInsensitive)) << "the user id stays out of the log";

  // Once seeded, never again, even after the user deleted the deck.
  s->seed_if_needed(user);
  // Gives a download started by mistake the chance to show itself before the request count is
  // checked.
  process_events();
  EXPECT_FALSE(s->running());
  EXPECT_EQ(server.requests, 1);
}

TEST_F(ReviewDeckSeederTest, AnyOtherAccountRunsNothing) {
  auto s = seeder();
  s->seed_if_needed("00000000-0000-4000-8000-000000000000");
  s->seed_if_needed("local");
  EXPECT_FALSE(s->running());
  process_events();
  EXPECT_EQ(server.requests, 0);
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ReviewDeckSeederTest, WithoutBothSettingsNothingRuns) {
  // The account is configured but the digest is empty, and that alone must stop the seeder before
  // any request.
  auto s = seeder(QString());
  s->seed_if_needed(QString(kAccount).toUpper());
  EXPECT_FALSE(s->running());
  EXPECT_EQ(server.requests, 0);
}

TEST_F(ReviewDeckSeederTest, AFailureImportsNothingAndLeavesTheFlagUnset) {
  // Each row fails at a different step: the HTTP status, the digest, the missing database, the
  // import itself. `line` is compared as a prefix, since the import's own message follows "seed
  // failed: ".
  struct Case {
    const char* name;
    int status;
    std::string body;
    QString digest;
    bool with_database;
    const char* line;
    const char* context;  // the function that logged it, as an error
  };
  // Copied first, because the loop overwrites server.body with each row's body.
  const std::string deck = server.body;
  std::string wrong_digest = kDeckDigest;
  // Changes only the last digit, here 4 to 5, so the digest keeps its length and form and just the
  // comparison can fail.
  wrong_digest.back() = wrong_digest.back() == '4' ? '5' : '4';
  const std::string not_a_package = "not a package";
  // The true digest of the bad bytes, so that they pass the digest check and reach the import,
  // which then refuses them.
  const QString not_a_package_digest =
      QCryptographicHash::hash(QByteArray::fromStdString(not_a_package), QCryptographicHash::Sha256).toHex();
  const Case cases[] = {
      {"missing object", 404, "{}", kDeckDigest, true, "[ReviewDeckSeeder] download failed (HTTP 404)",
       "ReviewDeckSeeder::on_download"},
      {"digest one digit off", 200, deck, QString::fromStdString(wrong_digest), true,
       "[ReviewDeckSeeder] SHA256 mismatch — skipping seed", "ReviewDeckSeeder::import_file"},
      {"database closed", 200, deck, kDeckDigest, false, "[ReviewDeckSeeder] DB unavailable — skipping seed",
       "ReviewDeckSeeder::import_file"},
      {"import refused", 200, not_a_package, not_a_package_digest, true,
       "[ReviewDeckSeeder] seed failed: ", "ReviewDeckSeeder::import_file"},
  };
  const QString user = QString(kAccount).toUpper();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.status = c.status;
    server.body = c.body;
    lines.clear();
    error_contexts.clear();
    // Without this, the outcome of the row before would satisfy wait_for_outcomes(1) at once.
    outcomes.clear();
    auto s = seeder(c.digest, c.with_database);
    s->seed_if_needed(user);
    wait_for_outcomes(1);
    EXPECT_FALSE(outcomes[0]);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(c.line))) << lines[0].toStdString();
    EXPECT_EQ(error_contexts, QStringList{c.context});
    // The rows share one settings file, so the flag staying unset is also what lets the next row's
    // seeder run at all.
    EXPECT_FALSE(flag_of(user));
    EXPECT_EQ(decks_of(user), 0u);
    EXPECT_EQ(files_left(), 0);
  }
}

// The order matters: the request must have reached the server before the user changes, and the
// answer is let go only afterwards. The seeder therefore starts for the right account and has to
// notice the change once the download is in.
TEST_F(ReviewDeckSeederTest, AnAccountThatLeftDuringTheDownloadGetsNothing) {
  const QString user = QString(kAccount).toUpper();
  server.hold = true;
  auto s = seeder();
  s->seed_if_needed(user);
  QElapsedTimer timer;
  timer.start();
  while (server.requests == 0 && timer.elapsed() < 10'000) process_events();
  current_user = "local";  // signed out meanwhile
  server.release = true;
  wait_for_outcomes(1);
  EXPECT_FALSE(outcomes[0]);
  EXPECT_FALSE(flag_of(user));
  EXPECT_EQ(decks_of(user), 0u);
  EXPECT_EQ(decks_of("local"), 0u);

  // The next session of the account tries again.
  current_user = user;
  // `release` is still true, so this second download isn't held. The same seeder is used, which
  // shows that an abandoned run doesn't block a later one.
  s->seed_if_needed(user);
  wait_for_outcomes(2);
  EXPECT_TRUE(outcomes[1]);
  EXPECT_TRUE(flag_of(user));
}

}  // namespace
}  // namespace travik::app::test
