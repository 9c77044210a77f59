// The dashboard over a real database publishes to the desktop: the widget
// snapshot, the widgets' deck list and the deck search index.
#include "app/features/dashboard/system_neighbours.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/features/dashboard/dashboard_view_model.h"
#include "app/features/dashboard/facade_dashboard_core.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/scoped_data_home.h"
#include "tests/support/temp_dir.h"
#include "widgets/shared/deck_list.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::features {
namespace {

// Gives each test its own data home, database and hooks. The order of the members matters: home
// comes before hooks because the index path is built from it. The refresh hook counts its calls
// instead of reaching a desktop.
struct SystemNeighboursFixture : ::testing::Test {
  void SetUp() override {
    // The Qt application has to exist before load() waits, since the wait runs on Qt's event loop.
    app::test::ensure_qt_application();
    auto opened = facade::TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
    ASSERT_TRUE(opened.has_value());
    db = *opened;
  }
  void load(DashboardViewModel& model) {
    model.load(true);
    // Loading finishes later, so this processes events until the model is neither busy nor
    // loading, for ten seconds at most. ASSERT_TRUE requires the function to return void.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.busy() && !model.is_loading(); }, 10000));
  }

  travik::testing::ScopedDataHome home;
  travik::testing::TempDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  int refreshes = 0;
  system::SystemHooks hooks{
      system::WidgetSnapshotWriter({.clock = app::AppClock::system(),
                                    .message = [](const std::optional<QString>&, int64_t) { return QString("Hi"); },
                                    .log_error = {},
                                    .refresh = [this] { ++refreshes; }}),
      system::DeckSearchIndex(home.path() + "/Travik/deck-search-index.json")};
};

TEST_F(SystemNeighboursFixture, ALoadPublishesSnapshotDeckListAndIndex) {
  // The lambda reads db at each call, and SetUp has already filled it by then. This core and the
  // services below use the same database, so decks made here are what the model loads.
  dashboard::FacadeDashboardCore core{[this] { return db; }};
  ASSERT_TRUE(core.create_deck("local", "Biology", "Cells and more").has_value());
  ASSERT_TRUE(core.create_deck("local", "Spanish", "").has_value());

  app::NotificationCenter events;
  app::AppServices::Parts parts{.clock = app::AppClock::system()};
  parts.core = [this] { return db; };
  // The services get plain pointers to events and hooks. Both are created before the services and
  // the model, so they are destroyed after them.
  parts.events = &events;
  parts.system = &hooks;
  app::AppServices services(parts);
  DashboardViewModel model;
  model.set_services(&services);
  load(model);

  const auto snapshot = widgets::read_snapshot();
  ASSERT_TRUE(snapshot);
  // The decks hold no cards and nothing was reviewed, so the counts are 0 and the date is absent.
  // The message comes from the fixture's hook, and one load causes one refresh.
  EXPECT_EQ(snapshot->due_count, 0);
  EXPECT_EQ(snapshot->streak, 0);
  EXPECT_FALSE(snapshot->last_review_date);
  EXPECT_EQ(snapshot->motivational_message, "Hi");
  EXPECT_EQ(refreshes, 1);

  const auto decks = widgets::read_deck_list();
  ASSERT_TRUE(decks);
  QStringList names;
  for (const auto& d : *decks) names << d.name;
  // Sorted so that the test does not fix the order in which the decks are published.
  names.sort();
  EXPECT_EQ(names, QStringList({"Biology", "Spanish"}));
  ASSERT_EQ(hooks.deck_index().items().size(), 2u);

  // A deleted deck leaves the list and the index at the next load.
  std::string biology;
  // The id is taken from the published list, which shows that it is the one the database knows.
  for (const auto& d : *decks) {
    if (d.name == "Biology") biology = d.id.toStdString();
  }
  // Deleted through the core and not the model, so the second load has to bring the published
  // files up to date.
  ASSERT_TRUE(core.delete_deck(biology).has_value());
  load(model);
  ASSERT_EQ(widgets::read_deck_list()->size(), 1u);
  EXPECT_EQ(widgets::read_deck_list()->front().name, "Spanish");
  ASSERT_EQ(hooks.deck_index().items().size(), 1u);
  EXPECT_EQ(hooks.deck_index().items().front().title, "Spanish");
}

}  // namespace
}  // namespace travik::features
