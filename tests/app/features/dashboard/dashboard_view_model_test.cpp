#include "app/features/dashboard/dashboard_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <future>
#include <mutex>

#include "tests/app/shell/qt_application.h"

namespace travik::features {
namespace {

using dashboard::CoreResult;
using dashboard::DashboardDeck;
using dashboard::DashboardSnapshot;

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
  CoreResult<std::optional<DashboardSnapshot>> load(const std::string&) override {
    std::shared_future<void> gate;
    CoreResult<std::optional<DashboardSnapshot>> answer;
    {
      std::lock_guard lock(mutex);
      answer = next_load;
      if (!gates.empty()) {
        gate = gates.front();
        gates.erase(gates.begin());
      }
      ++loads;
    }
    if (gate.valid()) gate.wait();
    return answer;
  }
  CoreResult<void> create_deck(const std::string&, const std::string& name, const std::string&) override {
    std::lock_guard lock(mutex);
    created.push_back(name);
    return {};
  }
  CoreResult<void> set_deck_parent(const std::string& id, const std::string& parent) override {
    std::lock_guard lock(mutex);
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

  std::mutex mutex;
  CoreResult<std::optional<DashboardSnapshot>> next_load = std::optional<DashboardSnapshot>{};
  std::vector<std::shared_future<void>> gates;
  int loads = 0;
  std::vector<std::string> created, deleted;
  std::vector<std::pair<std::string, std::string>> moves;
  std::string move_error, delete_error;
};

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
    pool.setMaxThreadCount(4);
  }
  void TearDown() override { pool.waitForDone(); }

  bool settled() {
    return QTest::qWaitFor([&] { return !model.busy(); }, 5000);
  }
  QStringList row_ids() const {
    QStringList ids;
    for (const auto& row : model.deck_rows()) ids << row.toMap()["id"].toString();
    return ids;
  }

  QThreadPool pool;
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
  EXPECT_EQ(model.deck_rows()[0].toMap()["cardCount"].toLongLong(), 3);
  EXPECT_EQ(model.total_due(), 7);
  // Busy days 2, 4, 10: threshold 1.5 x 16/3 = 8, so only the last day.
  EXPECT_FALSE(model.forecast()[1].toMap()["overloaded"].toBool());
  EXPECT_TRUE(model.forecast()[2].toMap()["overloaded"].toBool());

  QSignalSpy loading(&model, &DashboardViewModel::loadingChanged);
  model.load(false);
  EXPECT_EQ(loading.count(), 0);
  EXPECT_EQ(core->loads, 1);
  model.load(true);
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->loads, 2);
}

TEST_F(DashboardFixture, NoDatabaseIsAnEmptyDashboardWithoutError) {
  model.load(false);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(model.has_loaded_once());
  EXPECT_TRUE(model.error().isEmpty());
  EXPECT_TRUE(model.deck_rows().isEmpty());
  EXPECT_EQ(model.total_due(), 0);
}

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
  core->gates.push_back(release.get_future().share());
  model.load(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { std::lock_guard l(core->mutex); return core->loads == 2; }, 5000));
  {
    std::lock_guard lock(core->mutex);
    core->next_load = std::optional{snapshot({deck("z", "Z")})};
  }
  model.deleteDeck("f");
  ASSERT_TRUE(QTest::qWaitFor([&] { return row_ids() == QStringList{"z"}; }, 5000));
  EXPECT_EQ(core->deleted, (std::vector<std::string>{"f"}));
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
  EXPECT_EQ(core->loads, 1);
}

TEST_F(DashboardFixture, CreateReloads) {
  model.load(false);
  ASSERT_TRUE(settled());
  model.createDeck("   ", "");
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->created, (std::vector<std::string>{"   "}));  // the sheet checks names, not the model
  EXPECT_EQ(core->loads, 2);
}

TEST_F(DashboardFixture, MoveRefusesPointlessDropsAndReportsTheCoreRefusal) {
  core->next_load = std::optional{snapshot({deck("f", "F"), deck("c", "F::C", "f"), deck("z", "Z")})};
  model.load(false);
  ASSERT_TRUE(settled());
  EXPECT_FALSE(model.moveDeck("c", "c"));        // onto itself
  EXPECT_FALSE(model.moveDeck("c", "f"));        // its current parent
  EXPECT_FALSE(model.moveDeck("nope", "z"));     // unknown deck (outside text)
  EXPECT_FALSE(model.moveDeck("c", "unknown"));  // unknown target
  EXPECT_TRUE(core->moves.empty());

  QSignalSpy finished(&model, &DashboardViewModel::moveFinished);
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
  EXPECT_TRUE(model.error().isEmpty());
  EXPECT_EQ(core->loads, 2);
}

}  // namespace
}  // namespace travik::features
