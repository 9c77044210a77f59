/*
 * Drives the dashboard's view model against a core held in memory, so loading, editing, importing,
 * streaks, celebrations and the friends list are checked without a database. A test sets the
 * answers the fake core will give, calls the model, spins the event loop until the model is no
 * longer busy, and then compares the model's state with what the core or the recording neighbours
 * were told. The number of loads is the usual proof that an action did or did not cause a reload.
 * Gates hold a load on its worker thread so that a test can slip another action in before the old
 * answer arrives.
 */
#include "app/features/dashboard/dashboard_view_model.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <QThreadPool>
#include <array>
#include <future>
#include <sys/stat.h>
#include <mutex>

#include "app/shell/frame/work_pools.h"
#include "app/shell/travik_logger.h"
#include "tests/app/shell/account/switchable_session.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features {
namespace {

using dashboard::CoreResult;
using dashboard::DashboardDeck;
using dashboard::DashboardSnapshot;

// An empty parent puts the deck at the top level. The name is the full path with "::" between
// levels, but the tree comes from the parent id, so a test has to keep the two in step.
DashboardDeck deck(std::string id, std::string name, std::string parent = {}, int64_t cards = 0) {
  DashboardDeck d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.parent_id = std::move(parent);
  d.card_count = cards;
  return d;
}

// A core whose answers the test sets; a load may be held until released.
class FakeCore : public dashboard::DashboardCore {
 public:
  // The answer is taken when the call starts, not when it returns: a load held at a gate still
  // brings back the old list after the test has changed next_load.
  CoreResult<std::optional<DashboardSnapshot>> load(const std::string& user) override {
    std::shared_future<void> gate;
    CoreResult<std::optional<DashboardSnapshot>> answer;
    {
      std::lock_guard lock(mutex);
      loaded_for.push_back(user);
      answer = next_load;
      // Each gate holds one load, in the order queued. A load that finds no gate runs straight
      // through, so queuing one gate stalls the next load and lets the one after it overtake.
      if (!gates.empty()) {
        gate = gates.front();
        gates.erase(gates.begin());
      }
      // Counted after the answer is taken and under the same lock, so a test that sees the new
      // count knows this load can no longer pick up a later next_load.
      ++loads;
    }
    // Waits with the mutex released; holding it here would block the other core calls, and the
    // test itself, until the gate opens.
    if (gate.valid()) gate.wait();
    return answer;
  }
  // Ignores the parent and accepts every name, blank ones too, so what is recorded is what the
  // model passed on.
  CoreResult<void> create_deck(const std::string& user, const std::string& name, const std::string&) override {
    std::lock_guard lock(mutex);
    created.push_back(name);
    created_for.push_back(user);
    return {};
  }
  CoreResult<void> set_deck_parent(const std::string& id, const std::string& parent) override {
    std::lock_guard lock(mutex);
    // Recorded before the refusal is decided, so a refused move still shows that the model asked
    // the core.
    moves.emplace_back(id, parent);
    if (!move_error.empty()) return std::unexpected(move_error);
    return {};
  }
  CoreResult<void> delete_deck(const std::string& id) override {
    std::lock_guard lock(mutex);
    deleted.push_back(id);
    if (!delete_error.empty()) return std::unexpected(delete_error);
    return {};
  }
  bool available() const override { return open; }
  CoreResult<void> dismiss_streak_alert(const std::string&) override { return {}; }
  CoreResult<dashboard::ArchiveImport> import_deck_archive(const std::string&, const std::string& bytes) override {
    std::lock_guard lock(mutex);
    archives.push_back(bytes);
    if (!archive_error.empty()) return std::unexpected(archive_error);
    return dashboard::ArchiveImport{};
  }
  // Readability is noted during the call because the file is expected to be gone by the time the
  // test can look at it.
  CoreResult<dashboard::PackageImport> import_package(const std::string&, const std::string& path) override {
    std::lock_guard lock(mutex);
    package_paths.push_back(path);
    package_was_readable.push_back(QFileInfo(QString::fromStdString(path)).isReadable());
    return package_answer;
  }

  // Calls arrive on worker threads while the test thread changes answers, so a test takes this
  // lock to replace next_load while a load is under way.
  std::mutex mutex;
  // An empty optional is a successful answer with no snapshot, which is how having no database
  // looks; a failed load is the unexpected value instead.
  CoreResult<std::optional<DashboardSnapshot>> next_load = std::optional<DashboardSnapshot>{};
  std::vector<std::shared_future<void>> gates;
  int loads = 0;
  std::vector<std::string> created, deleted;
  std::vector<std::string> loaded_for, created_for;  // the user of each load and each new deck
  std::vector<std::pair<std::string, std::string>> moves;
  // An empty text means the call succeeds; any other text is returned as the error.
  std::string move_error, delete_error, archive_error;
  bool open = true;
  std::vector<std::string> archives, package_paths;
  std::vector<bool> package_was_readable;
  CoreResult<dashboard::PackageImport> package_answer = dashboard::PackageImport{};
};

// What the dashboard told the neighbouring features.
struct RecordingNeighbours : dashboard::DashboardNeighbours {
  // Appends to both lists on each call, so the same index in snapshots and last_review_days
  // belongs to the same load.
  void write_widget_snapshot(int64_t due, int64_t streak, int64_t longest_streak, int64_t gems,
                             std::optional<QDate> day) override {
    snapshots.push_back({due, streak, longest_streak, gems});
    last_review_days.push_back(day);
  }
  // Keeps only the size of the latest list, so a later call replaces the count.
  void index_decks(const std::vector<DashboardDeck>& decks) override { indexed = decks.size(); }
  void streak_milestone_reached(int64_t days) override { milestones.push_back(days); }

  std::vector<std::array<int64_t, 4>> snapshots;  // due, streak, best streak, gems
  std::vector<std::optional<QDate>> last_review_days;
  size_t indexed = 0;
  std::vector<int64_t> milestones;
};

// Each forecast day is handed over as not overloaded. A day that the model shows as overloaded was
// therefore marked by the model's own threshold, not by this data.
DashboardSnapshot snapshot(std::vector<DashboardDeck> decks) {
  DashboardSnapshot s;
  s.decks = std::move(decks);
  s.stats.total_due = 7;
  s.forecast = {{"2024-05-11", 2, false}, {"2024-05-12", 4, false}, {"2024-05-13", 10, false}};
  return s;
}

struct DashboardFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    // More than one thread is needed: while one load waits at a gate, a delete or a second load
    // must still be able to run.
    pool.setMaxThreadCount(4);
  }
  // Lets running jobs finish before the fixture's members go away, since a job may still be using
  // the core.
  void TearDown() override { pool.waitForDone(); }

  // Spins the event loop instead of blocking, because results from the pool reach the model on
  // this thread. Returns false if the model is still busy after five seconds.
  bool settled() {
    return QTest::qWaitFor([&] { return !model.busy(); }, 5000);
  }
  // Ids in display order. Rows hidden under a collapsed deck are absent, so one comparison checks
  // both order and visibility.
  QStringList row_ids() const {
    QStringList ids;
    for (const auto& row : model.deck_rows()) ids << row.toMap()["id"].toString();
    return ids;
  }

  // Declared before the model and so destroyed after it; the model is given a bare pointer to the
  // pool.
  travik::app::WaitingPool pool;
  std::shared_ptr<FakeCore> core = std::make_shared<FakeCore>();
  DashboardViewModel model{core, &pool};
};

TEST_F(DashboardFixture, StartsLoadingAndLoadsOnceUnlessForced) {
  EXPECT_TRUE(model.is_loading());
  EXPECT_TRUE(model.deck_rows().isEmpty());
  core->next_load = std::optional{snapshot({deck("f", "Folder", "", 1), deck("c", "Folder::Child", "f", 2)})};
  model.load(false);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(model.is_loading());
  EXPECT_TRUE(model.has_loaded_once());
  EXPECT_EQ(row_ids(), (QStringList{"f", "c"}));
  // A folder's count covers its subtree: 1 card of its own plus 2 in the child makes 3.
  EXPECT_EQ(model.deck_rows()[0].toMap()["cardCount"].toLongLong(), 3);
  EXPECT_EQ(model.total_due(), 7);
  // Busy days 2, 4, 10: threshold 1.5 x 16/3 = 8, so only the last day.
  EXPECT_FALSE(model.forecast()[1].toMap()["overloaded"].toBool());
  EXPECT_TRUE(model.forecast()[2].toMap()["overloaded"].toBool());

  // After a successful load an unforced one is a no-op: it neither signals loading nor reaches the
  // core. Only the forced call brings the count to 2.
  QSignalSpy loading(&model, &DashboardViewModel::loadingChanged);
  model.load(false);
  EXPECT_EQ(loading.count(), 0);
  EXPECT_EQ(core->loads, 1);
  model.load(true);
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->loads, 2);
}

// Relies on the fake's default answer, a success without a snapshot. It counts as loaded, so the
// screen leaves its loading state and shows zeros instead of an error.
TEST_F(DashboardFixture, NoDatabaseIsAnEmptyDashboardWithoutError) {
  model.load(false);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(model.has_loaded_once());
  EXPECT_TRUE(model.error().isEmpty());
  EXPECT_TRUE(model.deck_rows().isEmpty());
  EXPECT_EQ(model.total_due(), 0);
}

// The error is reported beside the old rows instead of replacing them, and loading ends, so a
// failed refresh costs the user nothing already on screen.
TEST_F(DashboardFixture, AFailedLoadKeepsWhatWasShown) {
  core->next_load = std::optional{snapshot({deck("a", "A")})};
  model.load(false);
  ASSERT_TRUE(settled());
  core->next_load = std::unexpected(std::string("disk I/O error"));
  model.load(true);
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "disk I/O error");
  EXPECT_FALSE(model.is_loading());
  EXPECT_EQ(row_ids(), (QStringList{"a"}));
}

// Collapsing "f" hides its grandchild "g" as well as its child "c". Expanding brings both back,
// since only "f" was marked as collapsed.
TEST_F(DashboardFixture, CollapsingHidesTheSubtree) {
  core->next_load = std::optional{snapshot({deck("f", "F"), deck("c", "F::C", "f"), deck("g", "F::C::G", "c")})};
  model.load(false);
  ASSERT_TRUE(settled());
  model.toggleCollapsed("f");
  EXPECT_EQ(row_ids(), (QStringList{"f"}));
  EXPECT_TRUE(model.deck_rows()[0].toMap()["collapsed"].toBool());
  model.toggleCollapsed("f");
  EXPECT_EQ(row_ids(), (QStringList{"f", "c", "g"}));
}

TEST_F(DashboardFixture, DeleteRemovesTheSubtreeAndAnOlderLoadCannotBringItBack) {
  const auto before = snapshot({deck("f", "F"), deck("c", "F::C", "f"), deck("g", "F::C::G", "c"), deck("z", "Z")});
  core->next_load = std::optional{before};
  model.load(false);
  ASSERT_TRUE(settled());

  // A reload starts and stalls with the old list; the delete happens meanwhile.
  std::promise<void> release;
  // Holds load 2 only. The reload forced by the delete is load 3, finds no gate and can finish
  // first.
  core->gates.push_back(release.get_future().share());
  model.load(true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard l(core->mutex);
        return core->loads == 2;
      },
      5000));
  {
    std::lock_guard lock(core->mutex);
    // Load 2 already carries the four old decks, so this shorter list is what load 3 will return.
    core->next_load = std::optional{snapshot({deck("z", "Z")})};
  }
  model.deleteDeck("f");
  // The subtree must vanish while load 2 is still held, so the delete may not wait for an older
  // load to finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return row_ids() == QStringList{"z"}; }, 5000));
  // Only the root of the subtree is named to the core, although "c" and "g" leave the rows with
  // it.
  EXPECT_EQ(core->deleted, (std::vector<std::string>{"f"}));
  // Now the old answer with all four decks comes back last. The model must drop it, or the deleted
  // decks would reappear.
  release.set_value();
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->loads, 3);  // the delete forced a reload
  EXPECT_EQ(row_ids(), (QStringList{"z"}));
}

TEST_F(DashboardFixture, AFailedDeleteKeepsTheRows) {
  core->next_load = std::optional{snapshot({deck("a", "A")})};
  model.load(false);
  ASSERT_TRUE(settled());
  core->delete_error = "Deck not found";
  model.deleteDeck("a");
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Deck not found");
  EXPECT_EQ(row_ids(), (QStringList{"a"}));
  // Still the first load: a refused delete changes nothing, so it forces no reload.
  EXPECT_EQ(core->loads, 1);
}

// The first load is awaited before the deck is created, so the second one counted can only come
// from the creation.
TEST_F(DashboardFixture, CreateReloads) {
  model.load(false);
  ASSERT_TRUE(settled());
  model.createDeck("   ", "");
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->created, (std::vector<std::string>{"   "}));  // the sheet checks names, not the model
  EXPECT_EQ(core->loads, 2);
}

TEST_F(DashboardFixture, TheMoveSheetOffersTheTopLevelAndEveryDeckOutsideTheSubtree) {
  core->next_load = std::optional{snapshot(
      {deck("f", "F"), deck("c", "F::C", "f"), deck("g", "F::C::G", "c"), deck("b", "F::b", "f"), deck("z", "Z")})};
  model.load(false);
  ASSERT_TRUE(settled());
  const auto listed = [&](const QString& id) {
    QStringList rows;
    for (const auto& row : model.moveDestinations(id)) {
      const QVariantMap m = row.toMap();
      // Each row reads id/title/depth/isCurrent, and the bool prints as 0 or 1. "f/F/0/1" is deck
      // f, titled F, at the top level and the present parent of the deck being moved.
      rows << QString("%1/%2/%3/%4")
                  .arg(m["id"].toString(), m["title"].toString())
                  .arg(m["depth"].toInt())
                  .arg(m["isCurrent"].toBool());
    }
    return rows;
  };
  // "c" and its child "g" are left out, since a deck cannot go under itself. "b" is titled by the
  // last part of "F::b", and the empty id stands for the top level.
  EXPECT_EQ(listed("c"), (QStringList{"/Collection (top level)/0/0", "f/F/0/1", "b/b/1/0", "z/Z/0/0"}));
  // With "f" go "c", "g" and "b", so only "z" remains. The top level is marked as current because
  // "f" has no parent.
  EXPECT_EQ(listed("f"), (QStringList{"/Collection (top level)/0/1", "z/Z/0/0"}));
}

TEST_F(DashboardFixture, MoveRefusesPointlessDropsAndReportsTheCoreRefusal) {
  core->next_load = std::optional{snapshot({deck("f", "F"), deck("c", "F::C", "f"), deck("z", "Z")})};
  model.load(false);
  ASSERT_TRUE(settled());
  // These four are turned down by the model itself: moveDeck returns false and the core is never
  // asked.
  EXPECT_FALSE(model.moveDeck("c", "c"));        // onto itself
  EXPECT_FALSE(model.moveDeck("c", "f"));        // its current parent
  EXPECT_FALSE(model.moveDeck("nope", "z"));     // unknown deck (outside text)
  EXPECT_FALSE(model.moveDeck("c", "unknown"));  // unknown target
  EXPECT_TRUE(core->moves.empty());

  QSignalSpy finished(&model, &DashboardViewModel::moveFinished);
  // An empty target means the top level. True says only that the move was sent to the core; the
  // outcome arrives through moveFinished, where an empty text means success.
  ASSERT_TRUE(model.moveDeck("c", ""));
  ASSERT_TRUE(settled());
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].toString(), "");
  EXPECT_EQ(core->moves.back(), (std::pair<std::string, std::string>{"c", ""}));
  EXPECT_EQ(core->loads, 2);

  core->move_error = "A deck cannot move under itself";
  ASSERT_TRUE(model.moveDeck("f", "c"));  // a descendant: the core decides
  ASSERT_TRUE(settled());
  EXPECT_EQ(finished.last()[0].toString(), "A deck cannot move under itself");
  // The refusal travels through moveFinished alone. The dashboard's own error stays empty, and the
  // load count stays at 2 because nothing changed.
  EXPECT_TRUE(model.error().isEmpty());
  EXPECT_EQ(core->loads, 2);
}

// Keeps the caller's pointer to the notification center and does not own it, so the center has to
// live as long as the services built from these parts.
app::AppServices::Parts services_parts(app::NotificationCenter* events) {
  app::AppServices::Parts parts{.clock = app::AppClock::system()};
  parts.events = events;
  return parts;
}

// 2024-05-13 21:30 local time.
const QDateTime kNow(QDate(2024, 5, 13), QTime(21, 30));

// Adds recording neighbours and a clock fixed on 2024-05-13, so that "today" and "yesterday" are
// known dates.
struct StreakFixture : DashboardFixture {
  void SetUp() override {
    DashboardFixture::SetUp();
    model.set_neighbours(neighbours);
    model.set_clock(app::AppClock::fixed(kNow));
  }
  // Forces the load so that a second call in one test is not skipped as already loaded. The streak
  // is always 6; only the day's answers and the gems vary.
  void load_with(int64_t studied_today, int64_t gems = 100) {
    auto s = snapshot({deck("a", "A")});
    s.stats.studied_today = studied_today;
    s.stats.gems = gems;
    s.stats.streak = 6;
    core->next_load = std::optional{s};
    model.load(true);
    ASSERT_TRUE(settled());
  }
  std::shared_ptr<RecordingNeighbours> neighbours = std::make_shared<RecordingNeighbours>();
};

// The widget is told the day of the last review the load saw: today once
// something was studied today, yesterday for a streak still standing.
TEST_F(StreakFixture, TheWidgetIsToldTheDayOfTheLastReview) {
  // Nothing studied today but a streak of 6 still stands, so the last review must have been
  // yesterday, the 12th. One answer today moves it to the 13th.
  load_with(0);
  EXPECT_EQ(neighbours->last_review_days.back(), QDate(2024, 5, 12));
  load_with(1);
  EXPECT_EQ(neighbours->last_review_days.back(), kNow.date());
  // Index 1 of a snapshot is the streak.
  EXPECT_EQ(neighbours->snapshots.back()[1], 6);
}

// The review session's first answer of the day counted the day: its
// milestone and freeze are what the celebration shows.
TEST_F(StreakFixture, TheSessionsOwnStreakResultIsCelebrated) {
  app::NotificationCenter events;
  app::AppServices services(services_parts(&events));
  model.set_services(&services);
  auto s = snapshot({deck("a", "A")});
  s.stats.studied_today = 12;
  core->next_load = std::optional{s};
  // No load is asked for by the test: the event alone must start the first one, and its streak
  // result must survive until that load is done.
  events.post(app::notification_name::reviewSessionCompleted,
              {{app::notification_name::streakResultKey,
                QVariantMap{{"milestoneReached", 30}, {"streakFreezeUsed", true}, {"streak", 30}}}});
  // Waiting for the count first proves that the reload began; settled() then waits for its result
  // to reach the model.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard l(core->mutex);
        return core->loads == 1;
      },
      5000));
  ASSERT_TRUE(settled());
  const QVariantMap celebration = model.streak_celebration();
  EXPECT_EQ(celebration["milestone"].toLongLong(), 30);
  EXPECT_EQ(celebration["bonusGems"].toLongLong(), 100);
  EXPECT_TRUE(celebration["freezeUsed"].toBool());
  EXPECT_EQ(celebration["streak"].toLongLong(), 30);  // the session's streak, before the reload's
  EXPECT_EQ(neighbours->milestones, (std::vector<int64_t>{30}));
  // The celebration stays readable until it is consumed, so the screen has to consume it or it
  // would be shown again.
  model.consumeStreakCelebration();
  EXPECT_TRUE(model.streak_celebration().isEmpty());
}

TEST_F(DashboardFixture, ApplicationEventsForceOneReloadEach) {
  app::NotificationCenter events;
  app::AppServices services(services_parts(&events));
  model.set_services(&services);
  // Loads once first, so that each event below is measured as exactly one load more than before.
  model.load(false);
  ASSERT_TRUE(settled());
  // The last: an open dashboard at local midnight.
  const QStringList reloading{
      "travik.reviewSessionCompleted", "travik.cardsApproved", "travik.starterDeckInstalled", "travik.deckImported",
      "travik.localDataAdopted",       "travik.deckMutated",   "travik.cardMutated",          "travik.localDayChanged"};
  for (const QString& name : reloading) {
    const int before = core->loads;
    events.post(name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return core->loads == before + 1; }, 5000)) << name.toStdString();
    ASSERT_TRUE(settled());
  }
  const int before = core->loads;
  events.post("travik.kbIndexUpdated");
  // The model reloads after its own changes anyway; the source "dashboard" lets it ignore the echo
  // instead of loading twice.
  events.post(app::notification_name::deckMutated, {{"source", "dashboard"}});  // its own change
  // Nothing signals that a reload will not come, so a stray one gets 50 ms to start before the
  // count is compared.
  QTest::qWait(50);
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->loads, before);
}

// Signed out, then in as someone else: the new user's dashboard loads at
// once, and a load for the last user that was still under way never shows.
TEST_F(DashboardFixture, AChangeOfTheSignedInUserReloadsAndTheLastUsersLoadNeverLands) {
  app::test::SwitchableSession session;
  app::NotificationCenter events;
  auto parts = services_parts(&events);
  parts.account_session = &session;
  app::AppServices services(parts);
  model.set_services(&services);

  std::promise<void> release;
  // Holds the first user's load only; the load after the sign-in passes it.
  core->gates.push_back(release.get_future().share());
  core->next_load = std::optional{snapshot({deck("a", "The last user's deck")})};
  model.load(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core->loads == 1; }, 5000));
  {
    std::lock_guard lock(core->mutex);
    // Changed only after loads reached 1, so the held load keeps "a" and the next one gets "b".
    core->next_load = std::optional{snapshot({deck("b", "The new user's deck")})};
  }
  session.sign_in("1B7C3D9E-5F21-4E0A-8C6B-2D94F7E3BB02");
  // The new user's row must show while the old load is still held, so the new load cannot be
  // queued behind it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return row_ids() == QStringList{"b"}; }, 5000)) << "no reload for the new user";
  release.set_value();
  ASSERT_TRUE(settled());
  EXPECT_EQ(row_ids(), QStringList{"b"}) << "the last user's load landed";

  // The same user named again loads nothing; signing out loads the
  // signed-out dashboard.
  session.sign_in("1B7C3D9E-5F21-4E0A-8C6B-2D94F7E3BB02");
  QTest::qWait(50);
  EXPECT_EQ(core->loads, 2);
  // Signing out is a change of user as well, and this is the third load.
  session.sign_out();
  ASSERT_TRUE(QTest::qWaitFor([&] { return core->loads == 3; }, 5000));
  ASSERT_TRUE(settled());
}

// Two accounts on one computer, with no desktop hooks beside the dashboard:
// after a switch it reads and writes the rows of the account signed in now.
TEST_F(DashboardFixture, AfterASwitchOfAccountTheDashboardReadsAndWritesTheNewAccountsRows) {
  const std::string first = "0B7E4C1A-2F3D-4E5B-9A6C-7D8E9F0A1B2C";
  const std::string second = "1B7C3D9E-5F21-4E0A-8C6B-2D94F7E3BB02";
  app::test::SwitchableSession session;
  // Signed in before the model gets the services, so the switch to the second account is the first
  // change it sees. The first load counted below belongs to that switch.
  session.sign_in(first);
  app::NotificationCenter events;
  auto parts = services_parts(&events);
  parts.account_session = &session;
  app::AppServices services(parts);
  model.set_services(&services);

  session.sign_in(second);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core->loads == 1; }, 5000)) << "no reload for the new account";
  ASSERT_TRUE(settled());
  model.createDeck("Spanish", "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return core->loads == 2; }, 5000));  // the reload after the new deck
  ASSERT_TRUE(settled());
  std::lock_guard lock(core->mutex);
  // Two loads, one for the switch and one after the new deck, both for the second account; none
  // was made for the first.
  EXPECT_EQ(core->loaded_for, (std::vector<std::string>{second, second}));
  EXPECT_EQ(core->created_for, (std::vector<std::string>{second}));
}

// Answers given today win even with a streak of 0. Without them a streak above 0 means yesterday,
// and with neither there is no day.
TEST(WidgetReviewDay, FollowsTodaysReviewsAndTheStreak) {
  struct Case {
    int64_t studied, streak;
    dashboard::WidgetReviewDay day;
  };
  for (const Case& c :
       {Case{1, 0, dashboard::WidgetReviewDay::today}, Case{0, 3, dashboard::WidgetReviewDay::yesterday},
        Case{0, 0, dashboard::WidgetReviewDay::none}}) {
    dashboard::DashboardStats stats;
    stats.studied_today = c.studied;
    stats.streak = c.streak;
    EXPECT_EQ(dashboard::widget_review_day(stats), c.day) << c.studied << "/" << c.streak;
  }
}

// Starts with one finished load, so in these tests a count of 2 means the import caused a reload
// and 1 means it did not.
struct ImportFixture : DashboardFixture {
  void SetUp() override {
    DashboardFixture::SetUp();
    model.load(false);
    ASSERT_TRUE(settled());
  }
  // The file is closed, and so flushed, when f goes out of scope, before the model can read it.
  // Using a name again overwrites the earlier file.
  QUrl file(const QString& name, const QByteArray& bytes = "PK\x03\x04") {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QUrl::fromLocalFile(f.fileName());
  }
  // Waits for loading to end as well as for the work itself, with a longer limit than settled().
  bool imported() {
    return QTest::qWaitFor([&] { return !model.busy() && !model.is_loading(); }, 30000);
  }
  QTemporaryDir dir;
};

// The suffix decides the path whatever its case. An archive reaches the core as its bytes, a
// package as a file path.
TEST_F(ImportFixture, AnUpperCaseArchiveNameTakesTheArchivePath) {
  model.importFile(file("Spanish.TRAVIK", "archive bytes"));
  ASSERT_TRUE(imported());
  EXPECT_EQ(core->archives, (std::vector<std::string>{"archive bytes"}));
  EXPECT_TRUE(core->package_paths.empty());
  EXPECT_EQ(core->loads, 2);
  EXPECT_FALSE(model.show_diff_report());  // an archive has no report
}

TEST_F(ImportFixture, APackageIsImportedFromAPrivateCopyThatGoesAfterwards) {
  core->package_answer = dashboard::PackageImport{};
  core->package_answer->decks_imported = 1;
  model.importFile(file("Kanji Deck.APKG"));
  ASSERT_TRUE(imported());
  ASSERT_EQ(core->package_paths.size(), 1u);
  const QFileInfo copy(QString::fromStdString(core->package_paths[0]));
  // Readable while the core had it, yet gone together with its own directory now that the import
  // is over.
  EXPECT_TRUE(core->package_was_readable[0]);
  EXPECT_FALSE(copy.exists());
  EXPECT_FALSE(copy.dir().exists());
  EXPECT_NE(copy.absolutePath(), dir.path());
  // The copy's suffix is in lower case although the chosen file ends in ".APKG".
  EXPECT_EQ(copy.suffix(), "apkg");
  // 32 hexadecimal digits and 4 hyphens make 36 characters.
  EXPECT_EQ(copy.completeBaseName().size(), 36);  // a UUID
  // Nothing failed and nothing imported still counts as done: report and reload.
  EXPECT_TRUE(model.show_diff_report());
  // The report names the file the user picked, not the copy with its generated name. The deck name
  // is the same without the suffix.
  EXPECT_EQ(model.last_import_report()["fileName"].toString(), "Kanji Deck.APKG");
  EXPECT_EQ(model.last_import_report()["deckName"].toString(), "Kanji Deck");
  EXPECT_EQ(core->loads, 2);
  EXPECT_TRUE(model.error().isEmpty());

  // A deck archive while that report is still pending shows it again.
  model.set_show_diff_report(false);
  model.importFile(file("b.travik"));
  ASSERT_TRUE(imported());
  EXPECT_TRUE(model.show_diff_report());
  model.dismissImportReport();
  model.importFile(file("c.travik"));
  ASSERT_TRUE(imported());
  EXPECT_FALSE(model.show_diff_report());
}

// The report says when the package's cards became fewer cards here (one
// per note), and says nothing of it when each card stayed a card.
TEST_F(ImportFixture, TheReportSaysWhichCardsBecameOne) {
  struct Case {
    int64_t source_cards, imported;
    QString line;
  };
  // 12 source cards that became 6 give the line, and 6 that stayed 6 give none. A source count of
  // 0 leaves nothing to compare, so 4 imported cards give none either.
  for (const Case& c :
       {Case{12, 6, "12 Anki cards became 6: reverse cards and extra cloze numbers are studied as one card"},
        Case{6, 6, ""}, Case{0, 4, ""}}) {
    core->package_answer = dashboard::PackageImport{.cards_imported = c.imported, .source_cards = c.source_cards};
    model.importFile(file("merged.apkg"));
    ASSERT_TRUE(imported());
    EXPECT_EQ(model.last_import_report()["mergedCards"].toString(), c.line) << c.source_cards;
    // Drops the report, so that the next case cannot read this one's.
    model.dismissImportReport();
  }
}

// No card imported and 3 failed makes the whole import an error. Of the four reasons only the
// first three are shown, there is no report, and the load count stays at 1.
TEST_F(ImportFixture, APackageThatImportedNothingButFailuresIsAFailure) {
  core->package_answer =
      dashboard::PackageImport{.cards_imported = 0, .cards_failed = 3, .errors = {"a", "b", "c", "d"}};
  model.importFile(file("broken.apkg"));
  ASSERT_TRUE(imported());
  EXPECT_EQ(model.error(), "Import failed: a; b; c");
  EXPECT_FALSE(model.show_diff_report());
  EXPECT_TRUE(model.last_import_report().isEmpty());
  EXPECT_EQ(core->loads, 1);
}

// Each import's end reaches the log under the function the screen calls:
// a failure as an error with its reason, a success as a note.
TEST_F(ImportFixture, EveryImportsEndIsLogged) {
  app::TravikLogger logger{app::AppClock::system()};
  app::AppServices services({.clock = app::AppClock::system(), .logger = &logger});
  model.set_services(&services);
  struct Case {
    const char* name;
    const char* file;
    std::string archive_error;
    dashboard::PackageImport package;
    app::LogLevel level;
    QString message;
  };
  // The archive case fails through archive_error and the package cases through their counts. The
  // log gets the bare reason, "x; y", without the "Import failed:" put before it on screen.
  const Case cases[] = {
      {"archive refused",
       "a.travik",
       "Invalid archive: no manifest",
       {},
       app::LogLevel::error,
       "Invalid archive: no manifest"},
      {"package without one card imported",
       "b.apkg",
       "",
       {.cards_imported = 0, .cards_failed = 2, .errors = {"x", "y"}},
       app::LogLevel::error,
       "x; y"},
      {"package imported", "c.apkg", "", {.cards_imported = 4}, app::LogLevel::info, "Import completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the log so that the single entry expected below belongs to this case.
    logger.clear();
    core->archive_error = c.archive_error;
    core->package_answer = c.package;
    model.importFile(file(c.file));
    ASSERT_TRUE(imported());
    ASSERT_EQ(logger.entries().size(), 1u);
    EXPECT_EQ(logger.entries()[0].level, c.level);
    EXPECT_EQ(logger.entries()[0].context, "DashboardViewModel::importFile");
    EXPECT_EQ(logger.entries()[0].message, c.message);
    model.dismissImportReport();
  }
}

// Opening a pipe for reading blocks until someone writes to it, and nobody does here. The import
// can only end if the file's type is checked before it is opened.
TEST_F(ImportFixture, OnlyARegularFileIsRead) {
  const QString fifo = dir.filePath("pipe.travik");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  model.importFile(QUrl::fromLocalFile(fifo));
  ASSERT_TRUE(imported());
  EXPECT_EQ(model.error(), "Import failed: pipe.travik is not a regular file.");
  EXPECT_TRUE(core->archives.empty());
  EXPECT_EQ(core->loads, 1);
}

// The error is there as soon as importFile returns, with no waiting: no work is started and no
// copy reaches the core.
TEST_F(ImportFixture, NoDatabaseRefusesAtOnce) {
  core->open = false;
  model.importFile(file("a.apkg"));
  EXPECT_EQ(model.error(), "Database not initialized");
  EXPECT_FALSE(model.is_loading());
  EXPECT_TRUE(core->package_paths.empty());
}

// The level is seeded from the gems of the first load that succeeded, never
// from the zeros before it: gems earned long ago are no level-up.
TEST_F(StreakFixture, TheLevelIsSeededOnlyAfterASuccessfulLoad) {
  // A settings file of its own, so no acknowledged level is stored when the test starts.
  QTemporaryDir dir;
  model.set_settings_file(dir.filePath("settings.ini"));
  EXPECT_EQ(model.checkCelebrations(0, false)["kind"].toString(), "none");  // before any load
  core->next_load = std::unexpected(std::string("disk I/O error"));
  model.load(false);
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.checkCelebrations(0, false)["kind"].toString(), "none");
  // The key must still be absent. A level stored now would come from 0 gems, and the 250 gems
  // loaded next would look like a level gained.
  EXPECT_FALSE(
      QSettings(dir.filePath("settings.ini"), QSettings::IniFormat).contains("mascot.lastLevelAcknowledged.local"));

  load_with(0, 250);
  EXPECT_EQ(model.checkCelebrations(0, false)["kind"].toString(), "none");  // seeds level 2
  // 250 gems were level 2 and 420 are level 4. The jump over level 3 yields one celebration, for
  // the level reached.
  load_with(0, 420);
  const QVariantMap level_up = model.checkCelebrations(0, false);
  EXPECT_EQ(level_up["kind"].toString(), "levelUp");
  EXPECT_EQ(level_up["level"].toLongLong(), 4);
  EXPECT_EQ(level_up["bonusGems"].toLongLong(), 200);
  EXPECT_EQ(model.checkCelebrations(0, false)["kind"].toString(), "none");  // shown once
}

}  // namespace
// Friends and their counts as a friend graph would hand them over.
struct FriendsNeighbours : RecordingNeighbours {
  std::vector<dashboard::FriendEntry> friends() const override { return list; }
  std::map<std::string, std::vector<dashboard::FriendDayCount>> friend_counts() const override { return counts; }
  // Borrows the object's name change as the graph's signal. The receiver is the connection's
  // context, so Qt ends the connection when the receiver is destroyed.
  void watch_friends(QObject* receiver, std::function<void()> on_change) override {
    QObject::connect(&bell, &QObject::objectNameChanged, receiver, on_change);
  }
  // Adds a letter each time because setObjectName emits nothing when the name stays the same.
  void changed() { bell.setObjectName(bell.objectName() + "x"); }

  std::vector<dashboard::FriendEntry> list;
  std::map<std::string, std::vector<dashboard::FriendDayCount>> counts;
  QObject bell;
};

// One "handle:total" line for each friend, in the order the model shows them.
QStringList week_of(const DashboardViewModel& model) {
  QStringList lines;
  for (const auto& row : model.friends_this_week()) {
    const auto map = row.toMap();
    lines << map["handle"].toString() + ":" + QString::number(map["total7d"].toLongLong());
  }
  return lines;
}

TEST_F(DashboardFixture, FriendsThisWeekFollowTheFriendGraphOverLocalDays) {
  auto friends = std::make_shared<FriendsNeighbours>();
  friends->list = {{"a", "ana"}, {"b", "ben"}, {"c", "cleo"}};
  // 2024-05-13 is today; the 7th is the first day of the week, the 6th is outside.
  friends->counts = {{"a", {{"2024-05-06", 50}, {"2024-05-13", 2}}},
                     {"b", {{"2024-05-07", 4}, {"2024-05-10", 1}}},
                     {"c", {{"2024-04-30", 9}}}};
  model.set_clock(app::AppClock::fixed(kNow));
  model.set_neighbours(friends);
  // ben has 4 + 1 = 5. ana has only the 2 from today, because her 50 fell on the 6th. cleo's 9 lie
  // in April, which leaves her nothing this week, so she is left out.
  EXPECT_EQ(week_of(model), (QStringList{"ben:5", "ana:2"}));

  // Several changes in one turn rebuild once, on a later turn.
  QSignalSpy spy(&model, &DashboardViewModel::friendsThisWeekChanged);
  friends->counts["c"].push_back({"2024-05-12", 5});
  friends->changed();
  friends->list.push_back({"d", "dan"});
  friends->counts["d"] = {{"2024-05-11", 2}};
  friends->changed();
  // No signal yet: the rebuild waits for the event loop, so both changes are in place when it
  // runs.
  EXPECT_EQ(spy.count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 2000));
  // Gives a second rebuild time to show itself, since the wait above ends at the first signal.
  QTest::qWait(20);
  EXPECT_EQ(spy.count(), 1);
  // The highest total comes first. Equal totals, ben and cleo at 5, ana and dan at 2, stand in the
  // order of the friends' list.
  EXPECT_EQ(week_of(model), (QStringList{"ben:5", "cleo:5", "ana:2", "dan:2"}));

  // A graph replaced: the old one is no longer heard.
  auto next = std::make_shared<FriendsNeighbours>();
  model.set_neighbours(next);
  EXPECT_TRUE(model.friends_this_week().isEmpty());
  // The old graph still holds friends and counts, so rows would come back if the model rebuilt
  // from it.
  friends->changed();
  QTest::qWait(20);
  EXPECT_TRUE(model.friends_this_week().isEmpty());
}

}  // namespace travik::features
