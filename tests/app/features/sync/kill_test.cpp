// A sync process killed (SIGKILL) while the server holds one of its
// requests: a media upload, a card batch, the tombstones. Before any
// restart nothing it did not send is marked sent; after a restart and a
// sync the store and the server hold the same rows, every image is in the
// cloud, and the backup the killed run wrote opens.
#include <fmt/format.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <set>

#include "tests/app/features/sync/sync_stack.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::sync::test {
namespace {

// The child's whole brief, as JSON: the store, its folders, the backend and the account.
constexpr const char* kChildBrief = "TRAVIK_KILLED_SYNC_BRIEF";

// A session that keeps the token it was given.
class FixedSession final : public SyncSession {
 public:
  FixedSession(QString user, QString token) : user_(std::move(user)), token_(std::move(token)) {}
  QString user_id() const override { return user_; }
  QString access_token() const override { return token_; }
  void renew(std::function<void(QString)> done) override { done(token_); }

 private:
  QString user_, token_;
};

// The process the test kills: one run of the sync service over the store it
// is told, which never ends on its own (the server holds a request).
TEST(KilledSyncChild, RunsOneSync) {
  const QByteArray brief_text = qgetenv(kChildBrief);
  if (brief_text.isEmpty()) GTEST_SKIP() << "started by the kill test only";
  app::test::ensure_qt_application();
  const QJsonObject brief = QJsonDocument::fromJson(brief_text).object();
  auto opened =
      facade::TravikDatabase::open(brief["db"].toString().toStdString(), brief["media"].toString().toStdString());
  ASSERT_TRUE(opened.has_value());
  std::shared_ptr<facade::TravikDatabase> db = *opened;
  app::BackendConfig config;
  config.supabase_url = brief["url"].toString();
  config.supabase_anon_key = brief["key"].toString();
  SyncService service({.core = [db] { return db; },
                       .backend = config,
                       .settings_file = brief["root"].toString() + "/settings.ini",
                       .backups_dir = brief["root"].toString() + "/backups",
                       .media_dir = brief["media"].toString(),
                       .clock = app::AppClock::system()});
  FixedSession session(brief["user"].toString(), brief["token"].toString());
  service.set_session(&session);
  service.run(true);
  QElapsedTimer timer;
  timer.start();
  while (service.running() && timer.elapsed() < 300'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class KilledSync : public SyncStack {
 protected:
  // Three decks, 250 cards, three of them with an image each; ids begin
  // with `p` (ids are the server's keys across users).
  static void seed(Machine& m, const std::string& p) {
    m.device.exec("BEGIN");
    for (int d = 0; d < 3; ++d)
      m.device.exec("INSERT INTO decks (id, user_id, name, updated_at) VALUES (?1, 'local', ?2, ?3)",
                    {fmt::format("{}deck{}", p, d), fmt::format("Deck {}", d), "2030-01-01T00:00:00.000Z"});
    QDir().mkpath(m.media_dir);
    for (int c = 0; c < 250; ++c) {
      std::string front = fmt::format("front {}", c);
      if (c < 3) {
        const QString image = QString("picture%1.png").arg(c);
        QFile file(m.media_dir + "/" + image);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("picture bytes ") + QByteArray::number(c));
        front += "<img src=\"/media/" + image.toStdString() + "\">";
      }
      m.device.exec(
          "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, ?3, 'b', ?4)",
          {fmt::format("{}card{:03}", p, c), fmt::format("{}deck{}", p, c % 3), front, "2030-01-01T00:00:00.000Z"});
    }
    m.device.exec("COMMIT");
  }

  // Starts the child on `m`'s store, waits until the server holds one of
  // its requests, and kills it.
  void run_and_kill(Machine& m, const Account& account) {
    const QJsonObject brief{{"db", QString::fromStdString(m.db_path)},
                            {"media", m.media_dir},
                            {"root", m.root},
                            {"url", config().supabase_url},
                            {"key", config().supabase_anon_key},
                            {"user", account.id},
                            {"token", account.access_token}};
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildBrief, QString::fromUtf8(QJsonDocument(brief).toJson(QJsonDocument::Compact)));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=KilledSyncChild.RunsOneSync"});
    ASSERT_TRUE(child.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (!held() && child.state() == QProcess::Running && timer.elapsed() < 120'000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool was_held = held();
    const bool running = child.state() == QProcess::Running;
    child.kill();  // SIGKILL
    child.waitForFinished();
    set_switch("[]");
    ASSERT_TRUE(was_held) << "the child never reached the held request";
    ASSERT_TRUE(running) << "the child ended by itself";
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  }

  std::set<std::string> server_rows(const std::string& query) {
    std::set<std::string> rows;
    for (const QString& line : QString::fromStdString(sql(query)).split('\n', Qt::SkipEmptyParts))
      rows.insert(line.toStdString());
    return rows;
  }
  std::set<std::string> local_rows(Machine& m, const std::string& query) {
    const auto rows = m.device.rows(query);
    return {rows.begin(), rows.end()};
  }
  static bool within(const std::set<std::string>& part, const std::set<std::string>& whole) {
    return std::ranges::includes(whole, part);
  }
  std::string of_user(const Account& a) { return " WHERE user_id = '" + a.id.toStdString() + "'"; }
};

TEST_F(KilledSync, AKilledRunLosesNothingAndTheNextRunConverges) {
  struct Case {
    std::string name;
    const char* rule;
    bool deletions;  // a first run completes, then a deck and cards are deleted
  };
  const Case cases[] = {
      {"media-upload", R"([{"method": "PUT", "path": "/storage/v1/object/card-media", "action": "hold", "skip": 1}])",
       false},
      {"card-batches", R"([{"method": "POST", "path": "/rest/v1/cards", "action": "hold", "skip": 1}])", false},
      {"tombstones", R"([{"method": "POST", "path": "/rest/v1/sync_tombstones", "action": "hold"}])", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Account account = sign_up();
    auto session = session_for(account);
    auto m = machine(c.name);
    m->set_two_way(true);
    m->service->set_session(session.get());
    seed(*m, c.name);
    if (c.deletions) {
      m->sync();
      ASSERT_EQ(m->service->phase(), "complete") << m->service->message().toStdString();
      m->device.delete_at("decks", c.name + "deck2", "2030-01-02T00:00:00.000Z");
      for (int i = 0; i < 20; ++i)
        m->device.delete_at("cards", fmt::format("{}card{:03}", c.name, i * 3), "2030-01-02T00:00:00.000Z");
    }
    clear_log();
    set_switch(c.rule);
    run_and_kill(*m, account);

    // Nothing unsent is marked sent.
    const std::string user = of_user(account);
    const auto sent_cards = server_rows("SELECT id || '|' || updated_at FROM public.cards" + user);
    const auto marked_cards =
        local_rows(*m, "SELECT id || '|' || updated_at FROM cards WHERE last_pushed_at IS updated_at");
    EXPECT_TRUE(within(marked_cards, sent_cards));
    EXPECT_TRUE(within(local_rows(*m, "SELECT id || '|' || updated_at FROM decks WHERE last_pushed_at IS updated_at"),
                       server_rows("SELECT id || '|' || updated_at FROM public.decks" + user)));
    const std::string tombstone = "entity_type || ':' || entity_id";
    EXPECT_TRUE(within(local_rows(*m, "SELECT " + tombstone + " FROM sync_tombstones WHERE pushed = 1"),
                       server_rows("SELECT " + tombstone + " FROM public.sync_tombstones" + user)));
    EXPECT_FALSE(local_rows(*m, "SELECT id FROM cards WHERE last_pushed_at IS NOT updated_at").empty() &&
                 local_rows(*m, "SELECT entity_id FROM sync_tombstones WHERE pushed = 0").empty())
        << "the kill came after everything was sent";

    // The backup the killed run wrote opens and holds the cards.
    const QFileInfoList backups = QDir(m->root + "/backups").entryInfoList({"*.db"}, QDir::Files, QDir::Time);
    ASSERT_FALSE(backups.isEmpty());
    const std::string copy = dir_.file(c.name + "-backup-check.db");
    std::filesystem::copy_file(backups[0].filePath().toStdString(), copy);
    auto backup = facade::TravikDatabase::open(copy, dir_.file(c.name + "-backup-media"));
    ASSERT_TRUE(backup.has_value());
    auto held_cards = (*backup)->with_store([](store::Connection conn) -> facade::FfiResult<std::vector<std::string>> {
      auto st = conn.prepare("SELECT CAST(count(*) AS TEXT) FROM cards");
      if (!st) return facade::ffi_fail(facade::FfiError::from(st.error()));
      return facade::lift(st->collect<std::string>([](store::Row& row) { return row.text(0); }));
    });
    ASSERT_TRUE(held_cards.has_value()) << held_cards.error().display();
    EXPECT_EQ(std::set<std::string>(held_cards->begin(), held_cards->end()),
              local_rows(*m, "SELECT CAST(count(*) AS TEXT) FROM cards"));

    // A restart and a sync: the same rows on both sides, all sent, every image in the cloud.
    EXPECT_EQ(m->sync().back(), "complete") << m->service->message().toStdString();
    EXPECT_EQ(local_rows(*m, "SELECT id || '|' || updated_at FROM cards"),
              server_rows("SELECT id || '|' || updated_at FROM public.cards" + user));
    EXPECT_EQ(local_rows(*m, "SELECT id || '|' || updated_at FROM decks"),
              server_rows("SELECT id || '|' || updated_at FROM public.decks" + user));
    EXPECT_TRUE(local_rows(*m, "SELECT id FROM cards WHERE last_pushed_at IS NOT updated_at").empty());
    EXPECT_TRUE(local_rows(*m, "SELECT entity_id FROM sync_tombstones WHERE pushed = 0").empty());
    EXPECT_EQ(local_rows(*m, "SELECT " + tombstone + " FROM sync_tombstones"),
              server_rows("SELECT " + tombstone + " FROM public.sync_tombstones" + user));
    EXPECT_EQ(
        server_rows("SELECT name FROM storage.objects WHERE bucket_id = 'card-media' AND name LIKE '" +
                    account.id.toStdString() + "/%'"),
        (std::set<std::string>{account.id.toStdString() + "/picture0.png", account.id.toStdString() + "/picture1.png",
                               account.id.toStdString() + "/picture2.png"}));
    if (!c.deletions)
      EXPECT_EQ(local_rows(*m, "SELECT CAST(count(*) AS TEXT) FROM cards"), std::set<std::string>{"250"});
  }
}

}  // namespace
}  // namespace travik::features::sync::test
