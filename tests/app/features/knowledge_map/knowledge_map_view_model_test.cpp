/*
 * Drives the map's view model against an in-memory core whose answers a test can hold back, so
 * that overlapping reads end in an order the test picks. A test sets the core's fields, asks for a
 * load or a detail, then runs the Qt event loop until the result has reached the view model. Reads
 * happen on the fixture's pool while the test goes on, which is why the core guards its fields
 * with a mutex and counts or records what it was asked. The last two tests leave the view model
 * out and read cards through the facade core over a real database.
 */
#include "app/features/knowledge_map/knowledge_map_view_model.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThreadPool>
#include <future>
#include <mutex>
#include <set>

#include "app/shell/frame/work_pools.h"
#include "app/features/knowledge_map/facade_map_core.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"

namespace travik::features {
namespace {

namespace km = knowledge_map;
using km::CoreResult;

// Only the name and the card count vary, because the tests here build their expectations on those
// two; the other values are the same for every topic.
facade::FfiTopicInsight topic(std::string name, int32_t cards) {
  return {std::move(name), cards, 5.0, 0.9, 1000.0, 0, 0};
}

// A collection in memory. Topic reads and card reads may be held until the
// test releases them, one gate per call in order.
class FakeCore : public km::MapCore {
 public:
  bool available() const override { return true; }
  CoreResult<facade::FfiKbIndexStatus> kb_index_status(const std::string&) override {
    std::lock_guard lock(mutex);
    return status;
  }
  // A scoped read returns empty before it is counted or takes a gate, so topic_reads counts
  // whole-map reads only and a gate always goes to one of them.
  CoreResult<std::vector<facade::FfiTopicInsight>> topic_insights(const std::string&,
                                                                  const std::optional<std::string>& scope) override {
    std::shared_future<void> gate;
    std::vector<facade::FfiTopicInsight> answer;
    {
      std::lock_guard lock(mutex);
      if (scope) return std::vector<facade::FfiTopicInsight>{};
      ++topic_reads;
      if (!map_gates.empty()) {
        gate = map_gates.front();
        map_gates.erase(map_gates.begin());
      }
      // The answer is copied before the wait below, so a held read comes back with the topics as
      // they stood when it was asked, however the test changes them meanwhile.
      answer = topics;
    }
    // The wait is outside the lock; inside it, a second read or a test changing the topics would
    // block until this gate opened. A read that found no gate has an invalid future and passes
    // straight through.
    if (gate.valid()) gate.wait();
    return answer;
  }
  CoreResult<std::vector<facade::FfiDeck>> decks(const std::string&) override {
    std::lock_guard lock(mutex);
    return deck_list;
  }
  CoreResult<std::vector<facade::FfiDeckWeakness>> weak_decks(const std::string&) override {
    std::lock_guard lock(mutex);
    ++weak_reads;
    return weak_answer;
  }
  CoreResult<std::vector<double>> fsrs_parameters(const std::string&) override { return std::vector<double>(19, 1.0); }
  CoreResult<std::vector<facade::FfiCard>> deck_cards(const std::string&) override {
    return std::vector<facade::FfiCard>{};
  }
  CoreResult<std::vector<std::string>> card_ids_by_index(const std::string&, const std::optional<std::string>& t,
                                                         bool untagged_only) override {
    std::shared_future<void> gate;
    {
      std::lock_guard lock(mutex);
      // Recorded before the wait, so a test can see that a request has started and taken its gate
      // while its answer is still held.
      asked_topics.push_back(untagged_only ? "<untagged>" : t.value_or("<none>"));
      if (!detail_gates.empty()) {
        gate = detail_gates.front();
        detail_gates.erase(detail_gates.begin());
      }
    }
    if (gate.valid()) gate.wait();
    if (untagged_only) return std::vector<std::string>{"u1", "u2"};
    // The id carries the topic asked for: "Biology" gives "c-Biology", while the untagged cards
    // are always u1 and u2.
    return std::vector<std::string>{"c-" + t.value_or("")};
  }
  // Makes up one card for each id asked, in the same order, so a detail shows exactly the ids that
  // the index read returned.
  CoreResult<std::vector<facade::FfiCard>> cards_by_ids(const std::string&,
                                                        const std::vector<std::string>& ids) override {
    std::vector<facade::FfiCard> cards;
    for (const auto& id : ids) {
      facade::FfiCard c;
      c.id = id;
      c.deck_id = "D";
      cards.push_back(c);
    }
    return cards;
  }

  // Pool threads read these fields while the test's thread may change them. It is public so that a
  // test can lock it to swap an answer during a running read.
  std::mutex mutex;
  // 3 of 5 cards are indexed, which matches the 2 + 1 cards of the topics below and leaves 2 for
  // the uncategorized node.
  facade::FfiKbIndexStatus status{3, 5, true};
  std::vector<facade::FfiTopicInsight> topics{topic("Biology", 2), topic("Chemistry", 1)};
  // A gate is removed when a read takes it, so one entry holds one read and the next read runs
  // freely.
  std::vector<std::shared_future<void>> map_gates;
  std::vector<std::shared_future<void>> detail_gates;
  int topic_reads = 0;
  std::vector<std::string> asked_topics;
  std::vector<facade::FfiDeck> deck_list;
  // Starts as an error, so a test that expects weak cards from the core's own read has to supply
  // them.
  CoreResult<std::vector<facade::FfiDeckWeakness>> weak_answer = std::unexpected(std::string("no report"));
  int weak_reads = 0;
};

class KnowledgeMapViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::test::ensure_qt_application();
    core_ = std::make_shared<FakeCore>();
    // Both halves of the port work on stored_, so a test can plant a stored value and see what the
    // view model writes back.
    KnowledgeMapViewModel::SettingsPort settings{[this] { return stored_; }, [this](const QString& v) { stored_ = v; }};
    // The clock stands still, so nothing that depends on the date changes between runs. The timer
    // factory is empty, and the burst test therefore waits in real time.
    vm_ = std::make_unique<KnowledgeMapViewModel>(
        core_, &pool_, &events_, app::AppClock::fixed(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)),
        km::ReloadDebouncer::TimerFactory{}, settings);
  }
  // The view model goes first, then the pool is drained, so no read of this test is still running
  // when the next one starts. A gate whose promise went out of scope counts as ready, so a test
  // that stopped early does not hang here.
  void TearDown() override {
    vm_.reset();
    pool_.waitForDone();
  }
  // qWaitFor runs the event loop, without which a result sent to this thread would not be handled.
  // A failed ASSERT leaves only this helper; the calling test goes on.
  void wait_loaded() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm_->is_loading(); }, 30000));
  }
  std::vector<std::string> root_names() {
    std::vector<std::string> names;
    for (const auto& n : vm_->root_nodes()) names.push_back(n.name);
    return names;
  }

  // Members are destroyed in reverse order, so the pool and the notification center, which the
  // view model holds by pointer, outlive it.
  travik::app::WaitingPool pool_;
  app::NotificationCenter events_;
  QString stored_;
  std::shared_ptr<FakeCore> core_;
  std::unique_ptr<KnowledgeMapViewModel> vm_;
};

TEST_F(KnowledgeMapViewModelTest, TopicModeEndsWithTheUncategorizedRest) {
  vm_->appear();
  wait_loaded();
  EXPECT_TRUE(vm_->is_indexed());
  EXPECT_EQ(root_names(), (std::vector<std::string>{"Biology", "Chemistry", "Uncategorized"}));
  // The status counts 5 cards and 3 of them indexed, so 5 - 3 = 2 are left over.
  EXPECT_EQ(vm_->root_nodes()[2].card_count, 2);
  EXPECT_EQ(vm_->indexing_text(), QString::fromUtf8("Indexing\u2026 3/5"));
  vm_->appear();  // shown again: no second load
  pool_.waitForDone();
  EXPECT_EQ(core_->topic_reads, 1);
}

// Deck mode takes the weak decks of a report its owner handed over and
// reads none itself; without one (or with a value that is no report) it
// reads its own, and a failing read leaves the decks without weak cards.
// While cards remain unindexed the banner shows progress only where an AI
// route can build the index; with none it says what is needed, no spinner.
TEST_F(KnowledgeMapViewModelTest, TheIndexingBannerNeverPromisesWhatNoRouteCanDo) {
  struct Case {
    facade::FfiKbIndexStatus status;
    bool routed;
    QString indexing;
    bool needs_model;
  };
  // The first two cases differ only in the route. In the last one everything is indexed, so no
  // model is needed even though there is no route.
  const Case cases[] = {
      {{0, 21, true}, false, "", true},
      {{0, 21, true}, true, QString::fromUtf8("Indexing\u2026 0/21"), false},
      {{21, 21, false}, false, "", false},
  };
  for (const auto& c : cases) {
    core_->status = c.status;
    // The flag is captured by value, so the check does not refer to the loop's case after the
    // iteration has ended.
    vm_->set_model_route_check([routed = c.routed] { return routed; });
    // Calls load() rather than appear(), since appearing a second time does not read the map again
    // and the later cases would see the first status.
    vm_->load();
    wait_loaded();
    EXPECT_EQ(vm_->indexing_text(), c.indexing) << c.status.indexed << "/" << c.status.total << " " << c.routed;
    EXPECT_EQ(vm_->index_needs_model(), c.needs_model) << c.status.indexed << "/" << c.status.total;
  }
}

TEST_F(KnowledgeMapViewModelTest, DeckModeReadsTheWeakSpotsReportOnlyWhenNoneWasShared) {
  // With none of the 9 cards indexed the map falls back to decks, so the single root is the deck
  // set up below.
  core_->status = {0, 9, true};
  facade::FfiDeck biology;
  biology.id = "D1";
  biology.name = "Biology";
  biology.card_count = 9;
  core_->deck_list = {biology};
  core_->weak_answer = std::vector<facade::FfiDeckWeakness>{{"D1", "Biology", 2, 9}};
  facade::FfiWeakSpotsReport shared;
  // The shared report says 4 weak cards and the core's own says 2, so the count on the node tells
  // which of them was used.
  shared.weak_decks = {{"D1", "Biology", 4, 9}};

  struct Case {
    const char* name;
    QVariant shared;
    bool read_fails;
    int weak_reads;
    int64_t weak_count;
  };
  const Case cases[] = {
      {"shared report", ui::shared_weak_spots_value(shared), false, 0, 4},
      {"no report", QVariant(), false, 1, 2},
      {"not a report", QVariant(QStringLiteral("D1")), false, 1, 2},
      {"no report, read fails", QVariant(), true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core_->weak_reads = 0;
    // The error stays in the core once set, so the failing case has to be the last one.
    if (c.read_fails) core_->weak_answer = std::unexpected(std::string("disk I/O error"));
    vm_->set_shared_weak_spots(c.shared);
    vm_->load();
    wait_loaded();
    EXPECT_EQ(core_->weak_reads, c.weak_reads);
    ASSERT_EQ(vm_->root_nodes().size(), 1u);
    EXPECT_EQ(vm_->root_nodes()[0].name, "Biology");
    EXPECT_EQ(vm_->root_nodes()[0].weak_count, c.weak_count);
  }
}

// The first load is held with Biology and Chemistry, the second passes and shows Physics, and only
// then is the first let go.
TEST_F(KnowledgeMapViewModelTest, AnOlderMapLoadNeverReplacesANewerOne) {
  std::promise<void> first;
  core_->map_gates.push_back(first.get_future().share());
  vm_->load();  // held with the old topics
  // The first read must own the gate before the second load starts, or the second could take it.
  // The lock below is free only once that read has also copied the old topics.
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->topic_reads == 1; }, 30000));
  {
    std::lock_guard lock(core_->mutex);
    core_->topics = {topic("Physics", 4)};
  }
  vm_->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm_->root_nodes().empty(); }, 30000));
  // Loading has ended although the older read is still held: the newest load alone decides it.
  EXPECT_FALSE(vm_->is_loading());
  EXPECT_EQ(vm_->root_nodes()[0].name, "Physics");
  first.set_value();
  // Drains the pool and then the event queue, so the old answer has had its chance to land;
  // without both steps the last check could pass only because it came too early.
  pool_.waitForDone();
  app::test::process_events();
  EXPECT_EQ(vm_->root_nodes()[0].name, "Physics");
}

// Map loads and details must be numbered apart. With one shared number the detail opened here
// would make the held map load stale, and its nodes would never appear.
TEST_F(KnowledgeMapViewModelTest, ADetailRequestDoesNotDropAMapLoadNorTheOtherWay) {
  std::promise<void> map_release;
  core_->map_gates.push_back(map_release.get_future().share());
  vm_->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->topic_reads == 1; }, 30000));
  vm_->openDetail("Biology", "Biology", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->has_detail(); }, 30000));
  map_release.set_value();
  wait_loaded();
  EXPECT_FALSE(vm_->root_nodes().empty());
  EXPECT_TRUE(vm_->has_detail());
}

TEST_F(KnowledgeMapViewModelTest, OnlyTheNewestDetailPublishesAndClosingKeepsItsNumber) {
  vm_->load();
  wait_loaded();
  std::promise<void> first;
  core_->detail_gates.push_back(first.get_future().share());
  vm_->openDetail("Biology", "Biology", false);
  // Biology must have taken the gate before Chemistry is asked for, or Chemistry might be the one
  // held.
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->asked_topics.size() == 1; }, 30000));
  vm_->openDetail("Chemistry", "Chemistry", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->has_detail(); }, 30000));
  first.set_value();
  pool_.waitForDone();
  app::test::process_events();
  EXPECT_EQ(vm_->detail().value("title").toString(), "Chemistry");

  // Closed while running: the answer still lands, loading ends.
  std::promise<void> late;
  core_->detail_gates.push_back(late.get_future().share());
  vm_->openDetail("Biology", "Biology", false);
  EXPECT_TRUE(vm_->is_detail_loading());
  vm_->closeDetail();
  late.set_value();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->has_detail(); }, 30000));
  EXPECT_FALSE(vm_->is_detail_loading());
  // The title tells the late Biology answer from the Chemistry detail that was shown before it.
  EXPECT_EQ(vm_->detail().value("title").toString(), "Biology");
}

// The key text is the same in both calls; only the last argument says whether the uncategorized
// node or a topic of that name is meant.
TEST_F(KnowledgeMapViewModelTest, ATopicNamedLikeTheUncategorizedKeyStaysATopic) {
  vm_->load();
  wait_loaded();
  vm_->openDetail("__uncategorized__", "__uncategorized__", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->has_detail(); }, 30000));
  EXPECT_EQ(vm_->detail().value("kindLabel").toString(), "TOPIC");
  vm_->openDetail("__uncategorized__", "__uncategorized__", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->has_detail(); }, 30000));
  EXPECT_EQ(vm_->detail().value("kindLabel").toString(), "PENDING");
  EXPECT_EQ(vm_->detail().value("browseFilter").toMap().value("cardIds").toStringList(), (QStringList{"u1", "u2"}));
  // The first request looked the name up as a topic and the second asked for the untagged cards,
  // so the flag reached the core and not just the label.
  EXPECT_EQ(core_->asked_topics, (std::vector<std::string>{"__uncategorized__", "<untagged>"}));
}

TEST_F(KnowledgeMapViewModelTest, PacksOnlyWhenTheNodesOrTheSizeChange) {
  vm_->setBubbleArea(400, 300);
  vm_->load();
  wait_loaded();
  // Later counts are compared with this one, so it does not matter how many packs the first load
  // itself took.
  const int packs = vm_->pack_count();
  EXPECT_EQ(vm_->bubbles().size(), 3);
  vm_->selectHeatMode("lapses");  // recoloured, not repacked
  vm_->setBubbleArea(400, 300);
  // The core's answers have not changed, so the reload yields equal nodes and the packing is kept.
  vm_->load();
  wait_loaded();
  EXPECT_EQ(vm_->pack_count(), packs);
  vm_->setBubbleArea(500, 300);
  EXPECT_EQ(vm_->pack_count(), packs + 1);
}

// An unknown stored value is shown as the map but left as it is; only a choice by the user writes
// to the settings.
TEST_F(KnowledgeMapViewModelTest, DisplayModeIsStoredAndAnUnknownValueShowsTheMap) {
  stored_ = "graph";
  EXPECT_EQ(vm_->display_mode(), "map");
  EXPECT_EQ(stored_, "graph");
  vm_->selectDisplayMode("outline");
  EXPECT_EQ(stored_, "outline");
  EXPECT_EQ(vm_->legend_text(), QString::fromUtf8("Bar = cards \u00b7 Color = difficulty \u00b7 Amber = weak"));
}

TEST_F(KnowledgeMapViewModelTest, DrillingAndBackOnTheBubbleMap) {
  // The shared prefix makes one root, Bio, with two children. All 5 cards are indexed, so no
  // uncategorized bubble joins them.
  core_->topics = {topic("Bio > Cells", 3), topic("Bio > Genes", 2)};
  core_->status = {5, 5, false};
  vm_->setBubbleArea(400, 300);
  vm_->load();
  wait_loaded();
  ASSERT_EQ(vm_->bubbles().size(), 1);
  EXPECT_FALSE(vm_->shows_back_button());
  EXPECT_TRUE(vm_->drillInto(0));
  EXPECT_EQ(vm_->bubbles().size(), 2);
  EXPECT_EQ(vm_->back_title(), "Bio");
  EXPECT_EQ(vm_->back_accessibility(), "Back to all topics");
  EXPECT_FALSE(vm_->drillInto(0));  // a leaf: its detail opens instead
  vm_->popDrillLevel();
  EXPECT_EQ(vm_->bubbles().size(), 1);
}

// The first load accounts for one read, so three changes must bring the total to 2 and not to 4.
TEST_F(KnowledgeMapViewModelTest, ABurstOfCardChangesReloadsOnce) {
  vm_->load();
  wait_loaded();
  for (int i = 0; i < 3; ++i) events_.post(app::notification_name::cardMutated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->topic_reads == 2; }, 30000));
  // Waits longer than the 400 ms of quiet that follow a card change, so a second reload would show
  // up in the count.
  QTest::qWait(600);
  EXPECT_EQ(core_->topic_reads, 2);
}

// The facade route: details read flagged cards too.
class FacadeMapCoreTest : public testing::FacadeTest {};

TEST_F(FacadeMapCoreTest, CardsByIdsKeepFlaggedCards) {
  const auto deck = db_->create_deck("local", "Spanish", "");
  ASSERT_TRUE(deck.has_value());
  std::vector<std::string> ids;
  for (const char* front : {"uno", "dos", "tres"}) {
    const auto c = db_->create_card(deck->id, front, "x", "basic");
    ASSERT_TRUE(c.has_value());
    ids.push_back(c->id);
  }
  // Only the middle card is flagged, so a lookup that leaves flagged cards out would return 2
  // instead of 3.
  ASSERT_TRUE(db_->bulk_flag_cards({ids[1]}, 2).has_value());
  km::FacadeMapCore core([db = db_] { return db; });
  const auto cards = core.cards_by_ids("local", ids);
  ASSERT_TRUE(cards.has_value()) << cards.error();
  EXPECT_EQ(cards->size(), 3u);
  // No ids must mean no cards; an empty list passed on as "no filter" would bring back the whole
  // collection.
  EXPECT_TRUE(core.cards_by_ids("local", {})->empty());
}

TEST_F(FacadeMapCoreTest, ALargeClusterIsFetchedWhole) {
  const auto deck = db_->create_deck("local", "Big", "");
  ASSERT_TRUE(deck.has_value());
  // Two full searches and one id more, so the core has to join several batches and also fetch a
  // last one that is almost empty.
  const int count = static_cast<int>(km::kIdsPerSearch) * 2 + 1;
  // One recursive statement inserts the rows k1, k2 and so on up to the count, which is far
  // quicker than creating each card through the facade. The ids must match those built in the loop
  // below.
  exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
       ") INSERT INTO cards (id, deck_id, front_content, back_content) SELECT 'k' || i, '" + deck->id +
       "', 'f', 'b' FROM n");
  std::vector<std::string> ids;
  for (int i = 1; i <= count; ++i) ids.push_back("k" + std::to_string(i));
  km::FacadeMapCore core([db = db_] { return db; });
  const auto cards = core.cards_by_ids("local", ids);
  ASSERT_TRUE(cards.has_value()) << cards.error();
  // A set, so a card returned twice by neighbouring batches cannot hide one that is missing.
  std::set<std::string> found;
  for (const auto& c : *cards) found.insert(c.id);
  EXPECT_EQ(found.size(), static_cast<std::size_t>(count));
}

}  // namespace
}  // namespace travik::features
