// The sync service against the local backend, read through the server's
// request log: the full upload's batches and payloads, the retry routine,
// refusals, the offline phase, the pull's pages and cursor, and the phase
// sequences of both modes.
#include <fmt/format.h>

#include <algorithm>

#include "tests/app/features/sync/sync_stack.h"

namespace travik::features::sync::test {
namespace {

class SyncService_ : public SyncStack {
 protected:
  // `decks` top-level decks with `cards` cards in the first, all of user "local".
  static void fill(Machine& m, int decks, int cards, const std::string& prefix = "") {
    m.device.exec("BEGIN");
    for (int d = 0; d < decks; ++d)
      m.device.exec("INSERT INTO decks (id, user_id, name, updated_at) VALUES (?1, 'local', ?2, ?3)",
                    {fmt::format("{}deck{:04}", prefix, d), fmt::format("Deck {}", d), "2030-01-01T00:00:00.000Z"});
    for (int c = 0; c < cards; ++c)
      m.device.exec(
          "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, ?3, 'b', ?4)",
          {fmt::format("{}card{:05}", prefix, c), prefix + "deck0000", fmt::format("front {}", c),
           "2030-01-01T00:00:00.000Z"});
    m.device.exec("COMMIT");
  }

  std::string count(const std::string& table) { return sql("SELECT count(*) FROM public." + table); }

  // The largest number of requests to `prefix` in flight at once.
  int most_in_flight(const std::vector<LoggedRequest>& list) {
    int most = 0;
    for (const auto& r : list) {
      const int at_once = static_cast<int>(
          std::ranges::count_if(list, [&](const LoggedRequest& o) { return o.start <= r.start && r.start < o.end; }));
      most = std::max(most, at_once);
    }
    return most;
  }
};

std::vector<int> batch_sizes(const std::vector<LoggedRequest>& list) {
  std::vector<int> rows;
  for (const auto& r : list) rows.push_back(r.rows);
  return rows;
}

TEST_F(SyncService_, FirstBackupSendsDecksCardsAndStatesInBatchesWithTheirPhases) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  fill(*m, 1001, 250);
  m->device.exec("UPDATE cards SET due_date = NULL WHERE id = 'card00000'");
  m->service->set_session(session.get());
  const std::vector<QString> phases = m->sync();

  EXPECT_EQ(phases,
            (std::vector<QString>{"startingBackup", "backingUp", "linking", "counting", "uploading", "complete"}));
  EXPECT_EQ(m->service->progress().decks_total, 1001);
  EXPECT_EQ(m->service->progress().cards_done, 250);
  EXPECT_TRUE(m->service->last_success_at().isValid());
  EXPECT_EQ(batch_sizes(requests("/rest/v1/decks", "POST")), (std::vector<int>{500, 500, 1}));
  EXPECT_EQ(batch_sizes(requests("/rest/v1/cards", "POST")), (std::vector<int>{100, 100, 50}));
  // Batches in flight together may send their states in any order.
  std::vector<int> state_batches = batch_sizes(requests("/rest/v1/card_state", "POST"));
  std::ranges::sort(state_batches);
  EXPECT_EQ(state_batches, (std::vector<int>{50, 100, 100}));
  EXPECT_EQ(count("decks"), "1001");
  EXPECT_EQ(count("cards"), "250");
  EXPECT_EQ(count("card_state"), "250");

  // Each state batch goes after its card batch; explicit nulls; local stamps.
  const auto posts = requests("/rest/v1/", "POST");
  for (size_t i = 0; i < posts.size(); ++i) {
    if (!posts[i].path.endsWith("card_state")) continue;
    const QString first = QJsonDocument::fromJson(posts[i].body.toUtf8()).array()[0].toObject()["card_id"].toString();
    const bool after_its_cards = std::any_of(posts.begin(), posts.begin() + i, [&](const LoggedRequest& r) {
      return r.path.endsWith("/cards") && r.body.contains("\"" + first + "\"") && r.end <= posts[i].start;
    });
    EXPECT_TRUE(after_its_cards) << first.toStdString();
  }
  const QJsonObject deck =
      QJsonDocument::fromJson(requests("/rest/v1/decks", "POST")[0].body.toUtf8()).array()[0].toObject();
  EXPECT_TRUE(deck.contains("parent_id") && deck["parent_id"].isNull());
  EXPECT_EQ(deck["updated_at"].toString(), "2030-01-01T00:00:00.000Z");
  QJsonObject state;
  for (const auto& r : requests("/rest/v1/card_state", "POST"))
    for (const QJsonValue& row : QJsonDocument::fromJson(r.body.toUtf8()).array())
      if (row.toObject()["card_id"] == "card00000") state = row.toObject();
  EXPECT_TRUE(state.contains("due_date") && state["due_date"].isNull());
  EXPECT_EQ(state["user_id"].toString(), a.id);

  // A backup was written, private to its owner.
  const QFileInfoList backups = QDir(m->root + "/backups").entryInfoList({"*.db"}, QDir::Files);
  ASSERT_EQ(backups.size(), 1);
  EXPECT_EQ(backups[0].permissions() & 0x0077, 0);

  // The next backup-only run finds its finished copy: linked, nothing sent.
  clear_log();
  EXPECT_EQ(m->sync(), (std::vector<QString>{"startingBackup", "linking", "linkedExisting"}));
  EXPECT_TRUE(requests("/rest/v1/", "POST").empty());
}

// The banner after each run tells what that run sent: the first backup its
// deck, cards and picture; a later run on the same machine that its copy is
// already there; another machine that found the account's copy elsewhere;
// a two-way run with nothing new that the decks are already backed up.
TEST_F(SyncService_, TheBannerTellsWhatEachRunUploaded) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  fill(*m, 1, 5);
  QDir().mkpath(m->media_dir);
  QFile picture(m->media_dir + "/skull.png");
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write("\x89PNG skull");
  picture.close();
  m->device.exec("UPDATE cards SET front_content = '<img src=\"/media/skull.png\">' WHERE id = 'card00000'");
  m->service->set_session(session.get());

  struct Run {
    Machine* machine;
    QString phase, title, subtitle;
    bool two_way = false;
  };
  auto other = machine("b");
  other->service->set_session(session.get());
  const Run runs[] = {
      {m.get(), "complete", "Sync complete", "Uploaded 1 deck · 5 cards · 1 image"},
      {m.get(), "linkedExisting", "Your decks are already backed up",
       "This device uploaded them before. Nothing new was uploaded."},
      {other.get(), "linkedExisting", "This device is linked to your account",
       "Your cloud decks were already saved. Nothing new was uploaded."},
      {m.get(), "complete", "Sync complete", "Your decks are already backed up.", true},
  };
  for (const Run& r : runs) {
    r.machine->set_two_way(r.two_way);
    r.machine->sync();
    EXPECT_EQ(r.machine->service->phase(), r.phase) << r.machine->service->message().toStdString();
    EXPECT_EQ(r.machine->service->row_title(), r.title);
    EXPECT_EQ(r.machine->service->row_subtitle(), r.subtitle);
  }
  EXPECT_EQ(count("cards"), "5");
}

TEST_F(SyncService_, AThousandCardsGoWithAtMostFourBatchesInFlight) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  fill(*m, 1, 1000);
  m->service->set_session(session.get());
  m->sync();
  ASSERT_EQ(m->service->phase(), "complete") << m->service->message().toStdString();
  auto upserts = requests("/rest/v1/cards", "POST");
  for (const auto& r : requests("/rest/v1/card_state", "POST")) upserts.push_back(r);
  EXPECT_EQ(upserts.size(), 20u);
  EXPECT_LE(most_in_flight(upserts), 4);
  EXPECT_GT(most_in_flight(upserts), 1);
}

TEST_F(SyncService_, FailuresAreRetriedWithPausesAndRefusalsAreNot) {
  struct Case {
    const char* name;
    std::string rule;
    int attempts;
    std::vector<int> pauses;
    QString message;
  };
  const Case cases[] = {
      {"server fault",
       R"([{"method": "POST", "path": "/rest/v1/decks", "action": "fail", "status": 503}])",
       4,
       {500, 1000, 2000},
       "Upload failed after multiple retries: HTTP 503 (XX000): failed by the test switch"},
      {"two faults, then through",
       R"([{"method": "POST", "path": "/rest/v1/decks", "action": "fail", "status": 500, "times": 2}])",
       3,
       {500, 1000},
       ""},
      {"row rules",
       R"([{"method": "POST", "path": "/rest/v1/decks", "action": "fail", "status": 403, "code": "42501",
          "message": "new row violates row-level security policy"}])",
       1,
       {},
       "The server didn't accept your cloud copy. Sign in again and retry."},
      {"a bad request",
       R"([{"method": "POST", "path": "/rest/v1/decks", "action": "fail", "status": 400,
          "code": "22023", "message": "bad"}])",
       1,
       {},
       "The server refused the cloud copy: HTTP 400 (22023): bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Account a = sign_up();
    auto session = session_for(a);
    std::vector<int> pauses;
    auto m = machine(std::string("m") + std::to_string(&c - cases), &pauses);
    fill(*m, 2, 3);
    m->service->set_session(session.get());
    clear_log();
    set_switch(c.rule);
    m->sync();
    set_switch("[]");
    EXPECT_EQ(static_cast<int>(requests("/rest/v1/decks", "POST").size()), c.attempts);
    EXPECT_EQ(pauses, c.pauses);
    if (c.message.isEmpty()) {
      EXPECT_EQ(m->service->phase(), "complete");
    } else {
      EXPECT_EQ(m->service->phase(), "failed");
      EXPECT_EQ(m->service->message(), c.message);
      EXPECT_TRUE(requests("/rest/v1/cards").empty()) << "nothing after the failed stage";
    }
  }
}

// The review screen's daily marker: the day's total per user and day, a
// failing call tried again with the run's pauses, a refusal only once, and
// nothing from a signed-out service.
TEST_F(SyncService_, TheReviewMarkerGoesWithRetriesAndKeepsTheDaysTotal) {
  const Account a = sign_up();
  auto session = session_for(a);
  std::vector<int> pauses;
  auto m = machine("a", &pauses);
  const std::string marker = "SELECT review_count FROM public.daily_review_marker WHERE user_id = '" +
                             a.id.toStdString() + "' AND review_date = '2026-12-17'";
  const auto marker_requests = [&] { return requests("/rest/v1/daily_review_marker", "POST"); };
  const auto settle_until = [&](const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };

  m->service->write_review_marker(a.id, "2026-12-17", 12);  // signed out: nothing
  m->service->set_session(session.get());
  set_switch(
      R"([{"method": "POST", "path": "/rest/v1/daily_review_marker", "action": "fail", "status": 503, "times": 2}])");
  m->service->write_review_marker(a.id, "2026-12-17", 12);
  settle_until([&] { return sql(marker) == "12"; });
  EXPECT_EQ(sql(marker), "12");
  EXPECT_EQ(marker_requests().size(), 3u);
  EXPECT_EQ(pauses, (std::vector<int>{500, 1000}));

  // A later session of the day sends the larger total.
  m->service->write_review_marker(a.id, "2026-12-17", 20);
  settle_until([&] { return sql(marker) == "20"; });
  EXPECT_EQ(sql(marker), "20");

  clear_log();
  set_switch(R"([{"method": "POST", "path": "/rest/v1/daily_review_marker", "action": "fail", "status": 403}])");
  m->service->write_review_marker(a.id, "2026-12-17", 25);
  settle_until([&] { return !marker_requests().empty(); });
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  set_switch("[]");
  EXPECT_EQ(marker_requests().size(), 1u) << "a refusal is not tried again";
  EXPECT_EQ(sql(marker), "20");
}

// A session closed for one account, and another signed in on this computer
// before its marker goes: the count is the first account's, so it is never
// sent under the second, neither at once nor once the renewal answers.
TEST_F(SyncService_, AMarkerGoesOnlyUnderTheUserItWasCountedFor) {
  const Account a = sign_up();
  const Account b = sign_up();
  auto session_a = session_for(a);
  auto session_b = session_for(b);
  auto m = machine("a");
  const auto markers_of = [&](const Account& who) {
    return sql(
        "SELECT coalesce(string_agg(review_count::text, ','), '') FROM public.daily_review_marker WHERE user_id = '" +
        who.id.toStdString() + "'");
  };

  m->service->set_session(session_b.get());
  m->service->write_review_marker(a.id, "2026-12-17", 12);    // counted for a; b is signed in
  m->service->write_review_marker("local", "2026-12-17", 9);  // counted while signed out
  // Signed in as a when the marker is asked for, b by the time its renewal answers.
  m->service->set_session(session_a.get());
  session_a->stack_sign_in = [&](const QString& email) {
    m->service->set_session(session_b.get());
    return sign_in(email);
  };
  m->service->write_review_marker(a.id, "2026-12-17", 14);
  m->service->write_review_marker(b.id.toUpper(), "2026-12-17", 5);  // b's own count: it goes
  wait_until([&] { return markers_of(b) == "5"; });
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(markers_of(b), "5");
  EXPECT_EQ(markers_of(a), "");
  EXPECT_EQ(requests("/rest/v1/daily_review_marker", "POST").size(), 1u);
}

// Quitting while the marker's upload waits at the server: the service goes
// at once and nothing of the upload runs on afterwards (the answer, a 401
// for the token it held, would otherwise renew through the gone service).
TEST_F(SyncService_, QuittingDuringTheReviewMarkerUploadCancelsIt) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  m->service->set_session(session.get());
  session->spoil_token();
  set_switch(R"([{"method": "POST", "path": "/rest/v1/daily_review_marker", "action": "hold"}])");
  m->service->write_review_marker(a.id, "2026-12-17", 12);
  wait_until([&] { return held(); });
  ASSERT_TRUE(held());
  m->service.reset();  // quitting: the upload is still held at the server

  EXPECT_TRUE(let_held_requests_go("/rest/v1/daily_review_marker", "POST"));
  // Room for anything still running to act on the answer (under the
  // sanitizer, a touch of the gone service ends the program here).
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Quitting while a run's request waits at the server: the run ends at once,
// its request given up and no other sent, so the service goes without
// waiting for the server; no run starts after the quit.
TEST_F(SyncService_, QuittingDuringARunEndsItAtOnce) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  fill(*m, 2, 3);
  m->service->set_session(session.get());
  set_switch(R"([{"method": "POST", "path": "/rest/v1/decks", "action": "hold"}])");
  m->service->run(true);
  wait_until([&] { return held(); });
  ASSERT_TRUE(held());

  QElapsedTimer quitting;
  quitting.start();
  m->service->stop_for_quit();
  m->service->run(true);
  m->service.reset();  // waits for the run's worker to end
  EXPECT_LT(quitting.elapsed(), 2000) << "the run waited for the held request";

  // Once the server lets the held request go, nothing of the run follows it.
  EXPECT_TRUE(let_held_requests_go("/rest/v1/decks", "POST"));
  EXPECT_TRUE(requests("/rest/v1/cards").empty());
  EXPECT_EQ(std::ranges::count_if(requests("/rest/v1/decks", "POST"),
                                  [](const LoggedRequest& r) { return r.event.isEmpty(); }),
            1)
      << "the decks were sent again";
}

// The banner promises a backup once the learner is back online: a run that
// ended offline runs again when the server can be reached, and shows it.
TEST_F(SyncService_, ARunThatEndedOfflineRunsAgainWhenTheServerIsReachable) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  fill(*m, 2, 3);
  m->service->set_session(session.get());
  session->reach_server();  // nothing owed yet: nothing runs
  EXPECT_FALSE(m->service->running());

  backend().stop_server();
  m->sync();
  ASSERT_EQ(m->service->phase(), "failedOffline");
  EXPECT_EQ(m->service->row_subtitle(), "We'll back up automatically when you reconnect.");

  backend().restart();
  std::vector<QString> phases;
  bool finished = false;
  QObject::connect(m->service.get(), &SyncService::progressChanged, [&] { phases.push_back(m->service->phase()); });
  QObject::connect(m->service.get(), &SyncService::runFinished, [&] { finished = true; });
  session->reach_server();
  wait_until([&] { return finished; }, 120'000);
  ASSERT_TRUE(finished) << "no run when the server came back";
  EXPECT_EQ(phases.front(), "startingBackup");
  EXPECT_EQ(m->service->phase(), "complete") << m->service->message().toStdString();
  EXPECT_EQ(count("decks"), "2");
  EXPECT_EQ(count("cards"), "3");

  session->reach_server();  // the run is made up: word of the server now starts nothing
  EXPECT_FALSE(m->service->running());
}

// Nobody may say the server is back (it restarted, the system has no word
// of the network): a run that ended offline is tried again by itself, each
// wait longer than the last, until one gets through; the offline row goes
// with it.
TEST_F(SyncService_, ARunThatEndedOfflineIsTriedAgainWithLongerWaitsUntilTheServerIsBack) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  fill(*m, 2, 3);
  m->service->set_session(session.get());
  backend().stop_server();
  m->sync();
  ASSERT_EQ(m->service->phase(), "failedOffline");
  ASSERT_EQ(m->retries.size(), 1u);

  // A retry while the server is still down ends offline and waits longer.
  const auto end_wait = [&](size_t index) {
    bool finished = false;
    auto link = QObject::connect(m->service.get(), &SyncService::runFinished, [&] { finished = true; });
    m->retries.at(index).next();
    wait_until([&] { return finished; }, 120'000);
    QObject::disconnect(link);
    return finished;
  };
  ASSERT_TRUE(end_wait(0)) << "the first wait started no run";
  EXPECT_EQ(m->service->phase(), "failedOffline");
  EXPECT_EQ(m->service->row_subtitle(), "We'll back up automatically when you reconnect.");
  ASSERT_EQ(m->retries.size(), 2u);

  backend().restart();
  ASSERT_TRUE(end_wait(1)) << "the second wait started no run";
  EXPECT_EQ(m->service->phase(), "complete") << m->service->message().toStdString();
  EXPECT_EQ(count("decks"), "2");
  EXPECT_EQ(count("cards"), "3");
  EXPECT_EQ(m->retries.size(), 2u) << "nothing is owed any more";
  std::vector<int> waits;
  for (const auto& retry : m->retries) waits.push_back(retry.ms);
  EXPECT_EQ(waits, (std::vector<int>{5'000, 10'000}));

  m->retries.at(0).next();  // a wait that ended long ago starts nothing
  EXPECT_FALSE(m->service->running());
}

TEST_F(SyncService_, AnExpiredTokenIsRenewedOnce) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto m = machine("a");
  fill(*m, 1, 1);
  session->spoil_token();
  m->service->set_session(session.get());
  m->sync();
  EXPECT_EQ(m->service->phase(), "complete") << m->service->message().toStdString();
  EXPECT_EQ(session->renewals, 1);
}

TEST_F(SyncService_, NoServerListeningIsTheOfflinePhase) {
  const Account a = sign_up();
  auto session = session_for(a);
  app::BackendConfig nowhere = config();
  nowhere.supabase_url = "http://127.0.0.1:9";  // discard port: nothing listens
  std::vector<int> pauses;
  Machine m(dir_, "a", nowhere, &pauses);
  fill(m, 1, 1);
  m.service->set_session(session.get());
  m.sync();
  EXPECT_EQ(m.service->phase(), "failedOffline");
  EXPECT_EQ(pauses, (std::vector<int>{500, 1000, 2000}));
}

TEST_F(SyncService_, ASecondMachinePullsEverythingAndAPageThatDoesNotDecodeAppliesNothing) {
  const Account a = sign_up();
  auto session = session_for(a);
  auto first = machine("a");
  fill(*first, 3, 620);
  first->service->set_session(session.get());
  first->sync();
  ASSERT_EQ(first->service->phase(), "complete");

  std::vector<int> pauses;
  auto second = machine("b", &pauses);
  second->set_two_way(true);
  second->service->set_session(session.get());
  // The second page of cards comes back as something else than rows.
  clear_log();
  set_switch(R"([{"method": "GET", "path": "/rest/v1/cards", "action": "fail", "status": 200, "skip": 1}])");
  second->sync();
  set_switch("[]");
  EXPECT_EQ(second->service->phase(), "failed");
  EXPECT_EQ(second->device.rows("SELECT CAST(count(*) AS TEXT) FROM cards"), (std::vector<std::string>{"500"}))
      << "the first page is in, nothing of the second";
  const auto pages = requests("/rest/v1/cards", "GET");
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(pages[0].query.contains("seq=gt.0")) << pages[0].query.toStdString();
  EXPECT_TRUE(pages[0].query.contains("order=seq.asc")) << pages[0].query.toStdString();

  clear_log();
  EXPECT_EQ(second->sync(),
            (std::vector<QString>{"startingBackup", "backingUp", "linking", "counting", "uploading", "complete"}));
  EXPECT_EQ(second->device.rows(facade::two_devices::kDeckRows), first->device.rows(facade::two_devices::kDeckRows));
  EXPECT_EQ(second->device.rows(facade::two_devices::kCardRows), first->device.rows(facade::two_devices::kCardRows));
  const auto again = requests("/rest/v1/cards", "GET");
  ASSERT_FALSE(again.empty());
  EXPECT_FALSE(again[0].query.contains("seq=gt.0")) << "the cursor kept the first page";
}

}  // namespace
}  // namespace travik::features::sync::test
