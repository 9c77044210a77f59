// The screen's view model: the route to the core, the bus it listens to, the
// log that hears what nobody is shown, and what one part's news does to the
// others.
#include "app/features/browser/browser_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <map>

#include "app/shell/travik_logger.h"
#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

class BrowserViewModelTest : public BrowserScreenTest {
 protected:
  std::vector<std::string> shown_deck_names() {
    std::vector<std::string> names;
    for (const auto& row : vm_->results()->rows()) names.push_back(row.deck_name);
    return names;
  }
};

TEST_F(BrowserViewModelTest, ASaveWithoutADatabaseIsReported) {
  auto services = std::make_unique<app::AppServices>(
      app::AppServices::Parts{.clock = app::AppClock::system(),
                              .core = [] { return std::shared_ptr<facade::TravikDatabase>(); },
                              .events = &events_});
  BrowserViewModel vm;
  vm.set_services(services.get());
  vm.search()->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm.busy(); }, 30000));
  EXPECT_EQ(vm.error(), browser::kNoDatabase);
  vm.editor()->saveActiveCard();  // no card open: nothing to do
  EXPECT_EQ(vm.editor()->save_error(), "");
}

// Deck names are read with the first search and kept; a card change searches
// again with them, a deck change reads them again.
TEST_F(BrowserViewModelTest, ABusNoticeSearchesAgainAndADeckChangeRereadsTheDecks) {
  load_and_wait();
  EXPECT_EQ(shown_deck_names(), (std::vector<std::string>{"Spanish", "Spanish", "Spanish"}));
  {
    std::lock_guard lock(core_->mutex);
    core_->deck_list = {{"D1", "Español", ""}};
  }
  events_.post(app::notification_name::cardMutated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 2; }, 30000));
  wait_idle();
  EXPECT_EQ(shown_deck_names()[0], "Spanish");

  events_.post(app::notification_name::deckMutated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 3; }, 30000));
  wait_idle();
  EXPECT_EQ(shown_deck_names(), (std::vector<std::string>{"Español", "Español", "Español"}));
  ASSERT_EQ(vm_->lookups()->move_destinations().size(), 1);
  EXPECT_EQ(vm_->lookups()->move_destinations()[0].toMap().value("name"), "Español");
}

// Lookups show nothing when they fail; the application log says which
// function failed: the one-time lookups as notes, the deck list as an error.
TEST_F(BrowserViewModelTest, FailedLookupsAreLoggedAtTheirLevelNamingTheirFunctions) {
  app::TravikLogger logger{app::AppClock::system()};
  auto services = std::make_unique<app::AppServices>(
      app::AppServices::Parts{.clock = app::AppClock::system(),
                              .core = [] { return std::shared_ptr<facade::TravikDatabase>(); },
                              .events = &events_,
                              .logger = &logger});
  BrowserViewModel vm;
  vm.set_services(services.get());
  vm.lookups()->loadTagsIfNeeded();
  vm.lookups()->loadKbStatusIfNeeded();
  vm.lookups()->loadDecks();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm.busy(); }, 30000));
  std::map<QString, app::LogLevel> levels;
  for (const auto& entry : logger.entries()) {
    EXPECT_TRUE(entry.message.contains(browser::kNoDatabase)) << entry.message.toStdString();
    levels[entry.context] = entry.level;
  }
  EXPECT_EQ(levels, (std::map<QString, app::LogLevel>{
                        {"BrowserLookupsViewModel::loadTagsIfNeeded", app::LogLevel::info},
                        {"BrowserLookupsViewModel::loadKbStatusIfNeeded", app::LogLevel::info},
                        {"BrowserLookupsViewModel::loadDecks", app::LogLevel::error},
                    }));
  EXPECT_EQ(vm.error(), "");  // a lookup is not the search
}

TEST_F(BrowserViewModelTest, ATagMadeForTheSelectionIsOfferedByTheFilters) {
  core_->all_tags = {{"t-ph", "physics"}};
  load_and_wait();
  vm_->lookups()->loadTagsIfNeeded();
  wait_idle();
  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->toggleSelection("b");
  vm_->selection()->createAndAddTagToSelection("animals");
  wait_idle();
  QStringList names;
  for (const auto& tag : vm_->lookups()->available_tags()) names.append(tag.toMap().value("name").toString());
  EXPECT_EQ(names, (QStringList{"animals", "physics"}));
  EXPECT_EQ(vm_->lookups()->tagName("new-animals"), "animals");
}

TEST_F(BrowserViewModelTest, NewServicesTellThePreviewsWhereMediaAreNow) {
  BrowserViewModel vm;
  QSignalSpy moved(vm.preview(), &BrowserPreviewViewModel::mediaDirChanged);
  auto services = std::make_unique<app::AppServices>(
      app::AppServices::Parts{.clock = app::AppClock::system(),
                              .core = [] { return std::shared_ptr<facade::TravikDatabase>(); },
                              .events = &events_});
  vm.set_services(services.get());
  EXPECT_EQ(moved.count(), 1);
}

}  // namespace
}  // namespace travik::features::browser
