// Two machines of one user syncing through the backend in two-way mode, in
// seeded random order: creates, edits, moves of cards and decks, reviews,
// deletions, images, edits made while a push is held at the server, both
// machines syncing at once, and the second machine's clock 1 or 4 s ahead.
// Once both sync quietly, both stores and the server hold the same decks,
// cards and schedules, no row whose deletion came last is back, and every
// card's images are on both. TRAVIK_SYNC_SEEDS=<n> runs n seeds per skew.
#include <fmt/format.h>

#include <QCryptographicHash>
#include <map>
#include <random>
#include <set>

#include "core/packages/html_cleaner.h"
#include "tests/app/features/sync/sync_stack.h"

namespace travik::features::sync::test {
namespace {

using facade::two_devices::kCardRows;
using facade::two_devices::kDeckRows;

// Unset gives 1, and so does text that is not a number or a value below 1, because toInt returns 0
// for bad text and max lifts it. With 3, seeds 0, 1 and 2 run under both skews, six scenarios in
// all.
int seeds() {
  const QByteArray wanted = qgetenv("TRAVIK_SYNC_SEEDS");
  return wanted.isEmpty() ? 1 : std::max(1, wanted.toInt());
}

// Both machines share one session, so they act as one user with one token. Edits go straight into
// a machine's store with made-up stamps, and a later sync has to carry them through the server to
// the other machine.
class TwoMachines : public SyncStack {
 protected:
  void SetUp() override {
    SyncStack::SetUp();
    account_ = sign_up();
    session_ = session_for(account_);
    a_ = machine("a");
    b_ = machine("b");
    // Two-way mode is written to the settings file before any run starts, for both machines alike.
    for (Machine* m : {a_.get(), b_.get()}) {
      m->set_two_way(true);
      m->service->set_session(session_.get());
    }
  }

  // Every edit moves one shared counter on by 7 ms, and machine b adds its skew. Tick 1 is
  // 01:00:00.007 on a and, with a skew of 1000, 01:00:01.007 on b. Neither 1000 nor 4000 is a
  // multiple of 7, so the two machines never produce the same stamp. The fixed width makes text
  // order equal time order, which the SQL comparisons in check_converged rely on. Twenty steps
  // reach at most 140 ms, so in a scenario any stamp from b is later than any from a.
  std::string stamp(const Machine& m) {
    ++ticks_;
    const int64_t ms = ticks_ * 7 + (&m == b_.get() ? skew_ms_ : 0);
    return fmt::format("2030-01-01T{:02}:{:02}:{:02}.{:03}Z", 1 + ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                       ms % 1000);
  }

  // An empty list gives nullopt and draws no random number, so the sequence of draws depends on
  // what the store holds.
  std::optional<std::string> pick(const std::vector<std::string>& items) {
    if (items.empty()) return std::nullopt;
    return items[random_() % items.size()];
  }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  Machine& either() { return chance(0.5) ? *a_ : *b_; }

  // Makes one random change in m's store only. Deck and card are picked from what this machine
  // holds now, so it may change a row that the other machine has already deleted or edited. The
  // branches also cover missing rows: without a deck one is created, and without a card the card
  // branches create one.
  void edit(Machine& m) {
    auto& d = m.device;
    auto deck = pick(d.ids("decks"));
    auto card = pick(d.ids("cards"));
    const int kind = static_cast<int>(random_() % 10);
    const std::string at = stamp(m);
    if (kind == 0 || !deck) {
      // serial_ is shared by both machines and by decks and cards, so an id is never made twice,
      // and equal ids on the two machines mean the same row.
      d.exec("INSERT INTO decks (id, user_id, name, parent_id, updated_at) VALUES (?1, ?2, ?3, ?4, ?5)",
             {fmt::format("deck{}", ++serial_), account_.id.toStdString(), "deck " + at,
              chance(0.3) ? deck : std::nullopt, at});
    } else if (kind == 1) {
      d.exec("UPDATE decks SET name = ?1, updated_at = ?2 WHERE id = ?3", {"renamed " + at, at, *deck});
    } else if (kind == 2) {
      // The new parent may be the deck itself or one of its descendants, which would close a loop
      // in the tree. The query lists the deck and everything below it, and the move is skipped
      // when the parent is among them.
      auto parent = pick(d.ids("decks"));
      auto below = d.rows(fmt::format(
          "WITH RECURSIVE below(id) AS (SELECT '{}' UNION SELECT x.id FROM decks x JOIN below b ON x.parent_id = b.id)"
          " SELECT id FROM below WHERE id = '{}'",
          *deck, parent.value_or("")));
      if (below.empty()) d.exec("UPDATE decks SET parent_id = ?1, updated_at = ?2 WHERE id = ?3", {parent, at, *deck});
    } else if (kind == 3 && chance(0.4)) {
      d.delete_at("decks", *deck, at);
      // Remembers the stamp so that check_converged can tell a row that wrongly came back from one
      // edited after its deletion.
      deleted_[*deck] = at;
    } else if (kind <= 4 || !card) {
      // Also reached by kind 3 when its 0.4 chance fails, so kind 3 deletes a deck less often than
      // it adds a card.
      const std::string id = fmt::format("card{}", ++serial_);
      std::string front = "front " + at;
      if (chance(0.3)) {
        const std::string image = fmt::format("img{}.png", serial_);
        // The picture is written to this machine's folder alone, so the other can get it only by
        // syncing. The serial in both name and content gives each picture its own bytes, and a
        // mix-up would show.
        QDir().mkpath(m.media_dir);
        QFile file(m.media_dir + "/" + QString::fromStdString(image));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray("picture ") + QByteArray::number(serial_));
        front += "<img src=\"/media/" + image + "\">";
      }
      d.exec("INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, ?3, 'b', ?4)",
             {id, *deck, front, at});
    } else if (kind == 5) {
      d.exec("UPDATE cards SET front_content = ?1, updated_at = ?2 WHERE id = ?3", {"edited " + at, at, *card});
    } else if (kind == 6 || kind == 7) {
      // A review adds to the values in this machine's row and leaves the text alone, so schedule
      // and content of one card can change on different machines between syncs.
      d.exec(
          "UPDATE cards SET card_state = 'learning', stability = stability + 1.5, repetitions = repetitions + 1,"
          " learning_step = learning_step + 1, last_review = ?1, due_timestamp = ?1, updated_at = ?1 WHERE id = ?2",
          {at, *card});
    } else if (kind == 8) {
      // The picked deck may be the one the card is already in; then only the stamp changes.
      d.exec("UPDATE cards SET deck_id = ?1, updated_at = ?2 WHERE id = ?3", {*deck, at, *card});
    } else {
      d.delete_at("cards", *card, at);
      deleted_[*card] = at;
    }
  }

  void sync(Machine& m) {
    m.sync();
    // A failed ASSERT leaves only this helper, which is why the loops in run_scenario test
    // HasFatalFailure before going on.
    ASSERT_EQ(m.service->phase(), "complete") << m.service->message().toStdString();
  }

  // Both machines start a run at the same moment.
  void sync_both() {
    // Both runs live on this thread and interleave as the event loop turns. The listeners are
    // connected before either run starts, so an early finish is counted too.
    int finished = 0;
    auto la = QObject::connect(a_->service.get(), &SyncService::runFinished, [&] { ++finished; });
    auto lb = QObject::connect(b_->service.get(), &SyncService::runFinished, [&] { ++finished; });
    a_->service->run(true);
    b_->service->run(true);
    QElapsedTimer timer;
    timer.start();
    while (finished < 2 && timer.elapsed() < 600'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(la);
    QObject::disconnect(lb);
    EXPECT_EQ(a_->service->phase(), "complete") << a_->service->message().toStdString();
    EXPECT_EQ(b_->service->phase(), "complete") << b_->service->message().toStdString();
  }

  // A run whose card push is held at the server while the user edits.
  void sync_with_edit_during_push(Machine& m) {
    // held() searches the whole log, so a held entry left from an earlier step would end the wait
    // below before this run's push arrives.
    clear_log();
    set_switch(R"([{"method": "POST", "path": "/rest/v1/card", "action": "hold"}])");
    bool finished = false;
    auto link = QObject::connect(m.service.get(), &SyncService::runFinished, [&] { finished = true; });
    m.service->run(true);
    QElapsedTimer timer;
    // The wait also ends when the run finishes without any card push to hold, or after 60 s. The
    // edit is made in each case, and the timer keeps counting towards the 600 s limit of the
    // second wait.
    timer.start();
    while (!finished && !held() && timer.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    edit(m);
    // The rules stay in the switch file until replaced, so they are emptied here both to release
    // this push and to keep later runs from being held.
    set_switch("[]");
    while (!finished && timer.elapsed() < 600'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(link);
    EXPECT_EQ(m.service->phase(), "complete") << m.service->message().toStdString();
  }

  // True when the store has nothing left to send. IS NOT also compares nulls: a row never pushed
  // has a null last_pushed_at and counts as unsent, where <> would give null and miss it.
  bool quiet(Machine& m) {
    return m.device.rows("SELECT id FROM decks WHERE updated_at IS NOT last_pushed_at").empty() &&
           m.device.rows("SELECT id FROM cards WHERE updated_at IS NOT last_pushed_at").empty() &&
           m.device.rows("SELECT entity_id FROM sync_tombstones WHERE pushed = 0").empty();
  }

  void run_scenario(uint32_t seed, int64_t skew_ms, int steps) {
    // Reseeding here, not in SetUp, ties the draws to the seed parameter.
    random_.seed(seed);
    skew_ms_ = skew_ms;
    for (int i = 0; i < steps && !HasFatalFailure(); ++i) {
      // One roll picks the step: 60% a lone edit, 8% both machines syncing at once, 6% an edit
      // during a held push, and the other 26% a plain sync of one machine.
      const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
      if (roll < 0.6)
        edit(either());
      else if (roll < 0.68)
        sync_both();
      else if (roll < 0.74)
        sync_with_edit_during_push(either());
      else
        sync(either());
    }
    // Settle: alternate whole runs until neither has anything to send and a
    // last round changes nothing.
    for (int round = 0; round < 6 && !HasFatalFailure(); ++round) {
      // Within a round b sees what a just sent, but a sees what b sent only in the next round, so
      // one round is often not enough. If six do not settle it, check_converged reports the
      // difference.
      sync(*a_);
      sync(*b_);
      if (quiet(*a_) && quiet(*b_) && a_->device.rows(kCardRows) == b_->device.rows(kCardRows) &&
          a_->device.rows(kDeckRows) == b_->device.rows(kDeckRows))
        break;
    }
    check_converged();
  }

  void check_converged() {
    EXPECT_TRUE(quiet(*a_) && quiet(*b_));
    EXPECT_EQ(a_->device.rows(kDeckRows), b_->device.rows(kDeckRows));
    EXPECT_EQ(a_->device.rows(kCardRows), b_->device.rows(kCardRows));
    // The server holds the same rows.
    const std::string server_decks = sql(
        "SELECT string_agg(id || '|' || name || '|' || coalesce(parent_id, '-') || '|' || updated_at, ';' ORDER BY id "
        "COLLATE \"C\") FROM public.decks");
    // Joined with ';' in id order to match the server's string_agg. The "C" collation there sorts
    // by bytes as SQLite does by default, so deck10 comes before deck2 on both sides.
    std::string local_decks;
    for (const auto& row : a_->device.rows("SELECT id || '|' || name || '|' || COALESCE(parent_id, '-') || '|' || "
                                           "updated_at FROM decks ORDER BY id"))
      local_decks += (local_decks.empty() ? "" : ";") + row;
    EXPECT_EQ(server_decks, local_decks);
    // The server keeps text in cards and the schedule in card_state. The inner join drops a card
    // without a schedule row, which then shows up as a mismatch.
    const std::string server_cards = sql(
        "SELECT string_agg(c.id || '|' || c.deck_id || '|' || c.front_content || '|' || s.state || '|' || "
        "s.repetitions || '|' || coalesce(s.due_timestamp, '-'), ';' ORDER BY c.id COLLATE \"C\") FROM public.cards c "
        "JOIN public.card_state s ON s.card_id = c.id");
    std::string local_cards;
    for (const auto& row : a_->device.rows("SELECT id || '|' || deck_id || '|' || front_content || '|' || card_state "
                                           "|| '|' || repetitions || '|' || COALESCE(due_timestamp, '-') FROM cards "
                                           "ORDER BY id"))
      local_cards += (local_cards.empty() ? "" : ";") + row;
    EXPECT_EQ(server_cards, local_cards);
    // A deletion later than every edit of its row keeps it gone.
    for (const auto& [id, at] : deleted_) {
      // A row may outlive its deletion if its stamp is later. If a deletes a card at 01:00:00.070
      // and b's edit of it carries 01:00:01.014, the edit may win. A row still present with an
      // equal or earlier stamp fails the check below.
      const bool edited_later =
          !a_->device
               .rows(fmt::format("SELECT id FROM decks WHERE id = '{0}' AND updated_at > '{1}' UNION "
                                 "SELECT id FROM cards WHERE id = '{0}' AND updated_at > '{1}'",
                                 id, at))
               .empty();
      if (edited_later) continue;
      EXPECT_TRUE(a_->device
                      .rows(fmt::format("SELECT id FROM cards WHERE id = '{0}' UNION SELECT id FROM decks "
                                        "WHERE id = '{0}'",
                                        id))
                      .empty())
          << id << " came back";
    }
    // Every image a card names is on both machines, with the same bytes.
    for (const auto& front : a_->device.rows("SELECT front_content FROM cards")) {
      const size_t at = front.find("/media/");
      if (at == std::string::npos) continue;
      // The name runs from after "/media/", 7 characters long, to the closing quote. In <img
      // src="/media/img5.png"> at is 10 and the quote is at 25, so 25 - 10 - 7 = 8 characters give
      // img5.png.
      const QString name = QString::fromStdString(front.substr(at + 7, front.find('"', at) - at - 7));
      QFile in_a(a_->media_dir + "/" + name), in_b(b_->media_dir + "/" + name);
      ASSERT_TRUE(in_a.open(QIODevice::ReadOnly)) << name.toStdString();
      ASSERT_TRUE(in_b.open(QIODevice::ReadOnly)) << name.toStdString();
      EXPECT_EQ(in_a.readAll(), in_b.readAll());
    }
  }

  Account account_;
  // Declared before the machines so that it is destroyed after them, since their services are
  // given a plain pointer to it.
  std::unique_ptr<TestSession> session_;
  std::unique_ptr<Machine> a_, b_;
  std::mt19937 random_;
  int64_t ticks_ = 0;
  int64_t skew_ms_ = 0;
  int serial_ = 0;
  std::map<std::string, std::string> deleted_;
};

class TwoMachinesBySeed : public TwoMachines, public ::testing::WithParamInterface<std::tuple<int, int64_t>> {};

TEST_P(TwoMachinesBySeed, ConvergeAfterRandomEditsAndSyncs) {
  const auto [seed, skew] = GetParam();
  // Spreads neighbouring seeds apart: 0 becomes 11 and 1 becomes 7930. The same seed starts the
  // same random sequence under both skews.
  run_scenario(static_cast<uint32_t>(seed) * 7919u + 11u, skew, 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoMachinesBySeed,
                         ::testing::Combine(::testing::Range(0, seeds()),
                                            ::testing::Values(int64_t{1000}, int64_t{4000})));

// A picture as an import stores it: a Markdown image line with the file
// name percent-encoded.
TEST_F(TwoMachines, AnImportedPictureReachesTheSecondMachine) {
  const packages::MediaNameMap media{{"my cat.png", "my cat.png"}};
  const std::string front = packages::clean_anki_html("<img src=\"my cat.png\">", media, packages::ModelStyle{});
  // Makes sure the card really holds the encoded name. The file on disk has a plain space, so the
  // sync has to match my%20cat.png to "my cat.png".
  ASSERT_NE(front.find("](/media/my%20cat.png)"), std::string::npos) << front;
  QDir().mkpath(a_->media_dir);
  QFile picture(a_->media_dir + "/my cat.png");
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write("\x89PNG not really a cat");
  // Closing flushes the buffered bytes to disk before the service reads the file.
  picture.close();
  a_->device.exec(
      "INSERT INTO decks (id, user_id, name, updated_at) VALUES ('d', 'local', 'D', '2030-01-01T00:00:00.000Z')");
  a_->device.exec(
      "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES ('c', 'd', ?1, 'b', "
      "'2030-01-01T00:00:00.000Z')",
      {front});
  sync(*a_);
  sync(*b_);
  EXPECT_EQ(b_->device.rows("SELECT front_content FROM cards"), (std::vector<std::string>{front}));
  QFile pulled(b_->media_dir + "/my cat.png");
  ASSERT_TRUE(pulled.open(QIODevice::ReadOnly)) << "the picture did not reach the second machine";
  EXPECT_EQ(pulled.readAll(), QByteArray("\x89PNG not really a cat"));
}

// A picture larger than any answer the client reads at once (5 MB) backs
// up once; the runs after it, on the machine that sent it and on the one
// that pulled it, check the stored copy by its headers and go on.
TEST_F(TwoMachines, AFiveMegabytePictureNeverStopsLaterBackups) {
  // Three bytes over 5,000,000. The pattern below repeats only every 251 bytes, starting 0, 131,
  // 11, so a cut or slightly shifted copy would not compare equal.
  QByteArray bytes(5 * 1000 * 1000 + 3, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  QDir().mkpath(a_->media_dir);
  QFile picture(a_->media_dir + "/big.png");
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write(bytes);
  picture.close();
  a_->device.exec(
      "INSERT INTO decks (id, user_id, name, updated_at) VALUES ('d', 'local', 'D', '2030-01-01T00:00:00.000Z')");
  a_->device.exec(
      "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES ('c', 'd', "
      "'<img src=\"/media/big.png\">', 'b', '2030-01-01T00:00:00.000Z')");
  sync(*a_);

  // Changes the card that names the picture, so the next run has a card to send while the picture
  // stays the same. The log is then cleared to keep the first upload out of the PUT check.
  a_->device.exec("UPDATE cards SET back_content = 'edited on a', updated_at = '2030-01-01T00:00:01.000Z'");
  clear_log();
  sync(*a_);
  EXPECT_FALSE(requests("/storage/v1/object/card-media/", "HEAD").empty()) << "the stored copy was not checked";
  EXPECT_TRUE(requests("/storage/v1/object/card-media/", "PUT").empty()) << "the same picture was sent again";

  sync(*b_);
  QFile pulled(b_->media_dir + "/big.png");
  ASSERT_TRUE(pulled.open(QIODevice::ReadOnly));
  EXPECT_EQ(pulled.readAll(), bytes);
  b_->device.exec("UPDATE cards SET back_content = 'edited on b', updated_at = '2030-01-01T00:00:02.000Z'");
  // b has to sync before a, so that its edit is on the server when a pulls.
  sync(*b_);
  sync(*a_);
  EXPECT_EQ(a_->device.rows("SELECT back_content FROM cards"), (std::vector<std::string>{"edited on b"}));
  EXPECT_EQ(sql("SELECT back_content FROM public.cards"), "edited on b");
}

TEST_F(TwoMachines, TheSecondUsersRunsNeverSeeTheFirstUsersRows) {
  a_->device.exec(
      "INSERT INTO decks (id, user_id, name, updated_at) VALUES ('a-deck', 'local', 'A', '2030-01-01T00:00:00.000Z')");
  // Puts a row of the first user on the server before the second user's run, so there is something
  // that could leak.
  sync(*a_);
  const Account other = sign_up();
  auto other_session = session_for(other);
  b_->service->set_session(other_session.get());
  b_->device.exec(
      "INSERT INTO decks (id, user_id, name, updated_at) VALUES ('b-deck', 'local', 'B', '2030-01-01T00:00:00.000Z')");
  clear_log();
  sync(*b_);
  EXPECT_EQ(b_->device.ids("decks"), (std::vector<std::string>{"b-deck"}));
  // Both decks were stored under 'local'; on the server each must carry the id of the account that
  // sent it.
  EXPECT_EQ(sql("SELECT string_agg(id || '>' || user_id, ',' ORDER BY id) FROM public.decks"),
            "a-deck>" + account_.id.toStdString() + ",b-deck>" + other.id.toStdString());
  // Only queries that filter by user_id are checked, and each must name the second user.
  for (const auto& r : requests("/rest/v1/"))
    if (r.query.contains("user_id")) EXPECT_TRUE(r.query.contains(other.id)) << r.query.toStdString();
}

}  // namespace
}  // namespace travik::features::sync::test
