// The search: typing, superseded searches, hand-offs and the filters over
// the knowledge index and the decks; alone, the deck names it reads for the
// rows.
#include "app/features/browser/browser_search_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

class BrowserSearchTest : public BrowserScreenTest {};
class BrowserSearchOverFacadeTest : public BrowserOverFacadeTest {
 protected:
  // One step of a table: what the user chooses, and the cards shown then.
  struct Step {
    const char* name;
    std::function<void(BrowserSearchViewModel&)> choose;
    Ids expected;
  };
  // Takes the steps in order, each on top of the ones before.
  void expect_steps(const std::vector<Step>& steps) {
    for (const auto& step : steps) {
      step.choose(*vm_->search());
      vm_->search()->load();  // the text change would otherwise wait for the pause
      wait_idle();
      EXPECT_EQ(vm_->error(), "") << step.name;
      EXPECT_EQ(shown_ids(), step.expected) << step.name;
    }
  }
};

TEST_F(BrowserSearchTest, TypingSearchesOnceAfterThePauseWithTheLastText) {
  vm_->search()->setSearchQuery("l");
  vm_->search()->setSearchQuery("la");
  vm_->search()->setSearchQuery("la c");
  EXPECT_EQ(core_->search_count(), 0u);  // nothing while typing
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 1; }, 30000));
  wait_idle();
  EXPECT_EQ(core_->last_search().query, "la c");
  EXPECT_EQ(shown_ids(), Ids{"a"});
  EXPECT_EQ(vm_->results()->rows()[0].deck_name, "Spanish");
  QTest::qWait(400);
  EXPECT_EQ(core_->search_count(), 1u);
}

TEST_F(BrowserSearchTest, AnOlderSlowSearchNeverReplacesANewerOne) {
  std::promise<void> release;
  core_->gates.push_back(release.get_future().share());
  vm_->search()->load();  // held
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 1; }, 30000));
  vm_->search()->setSearchQuery("perro");
  vm_->search()->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 2; }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown_ids() == Ids{"b"}; }, 30000));
  release.set_value();
  pool_.waitForDone();
  app::test::process_events();
  EXPECT_EQ(shown_ids(), Ids{"b"});
}

TEST_F(BrowserSearchTest, HandedOverCardsStayAVisibleFilterUntilTheUserChangesTheSearch) {
  vm_->search()->applyBrowseFilter({{"cardIds", QStringList{"c", "a"}}});
  wait_idle();
  EXPECT_EQ(shown_ids(), (Ids{"a", "c"}));
  EXPECT_EQ(vm_->search()->handoff_count(), 2);
  EXPECT_EQ(vm_->search()->handoff_chip_text(), "Only these 2 cards");

  // The screen's own loads and a change elsewhere keep the restriction.
  load_and_wait();
  events_.post(app::notification_name::cardMutated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 3; }, 30000));
  wait_idle();
  EXPECT_EQ(core_->last_search().card_ids, (Ids{"c", "a"}));
  vm_->search()->setSort("interval");
  wait_idle();
  EXPECT_EQ(core_->last_search().card_ids, (Ids{"c", "a"}));

  vm_->search()->setSearchQuery("la");
  EXPECT_EQ(vm_->search()->handoff_count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 5; }, 30000));
  wait_idle();
  EXPECT_EQ(core_->last_search().card_ids, std::nullopt);
  EXPECT_EQ(shown_ids(), (Ids{"a", "c"}));
}

TEST_F(BrowserSearchOverFacadeTest, TopicTypeAndFormulaFiltersNarrowToTheStoredIndex) {
  store_index();
  vm_->lookups()->loadKbStatusIfNeeded();
  wait_idle();
  EXPECT_TRUE(vm_->lookups()->kb_indexed());
  // Plain string order: upper case before lower case. The other user's entry
  // adds nothing.
  EXPECT_EQ(vm_->lookups()->topic_names(), (QStringList{"Energy", "acids", "kinetics"}));
  EXPECT_EQ(vm_->lookups()->question_type_names(), (QStringList{"definition", "formula", "location", "recall"}));

  expect_steps({
      {"topic", [](auto& search) { search.setTopicFilter("Energy"); }, {"atp", "mito"}},
      {"topic and text", [](auto& search) { search.setSearchQuery("made"); }, {"mito"}},
      {"topic, text and type together", [](auto& search) { search.setQuestionTypeFilter("recall"); }, {}},
      {"type alone",
       [](auto& search) {
         search.setSearchQuery("");
         search.setTopicFilter("");
       },
       {"atp"}},
      {"formula",
       [](auto& search) {
         search.setQuestionTypeFilter("");
         search.setSpecialFilter("formula");
       },
       {"rate"}},
      // Another user's card is never shown.
      {"cleared", [](auto& search) { search.clearFilters(); }, {"atp", "mito", "ph", "rate"}},
  });
}

// A deck is found by its name typed as "deck:" (with its sub-decks) and by
// the filter's deck choice (that deck alone); another user's deck of the
// same name never is.
TEST_F(BrowserSearchOverFacadeTest, DeckSearchAndDeckFilterFindTheDecksCards) {
  exec("UPDATE decks SET name = 'Biology' WHERE id = 'theirs'");
  expect_steps({
      {"typed deck with its sub-deck", [](auto& search) { search.setSearchQuery("deck:biology"); }, {"atp", "mito"}},
      {"typed deck and text", [](auto& search) { search.setSearchQuery("deck:Biology made"); }, {"mito"}},
      {"quoted sub-deck", [](auto& search) { search.setSearchQuery("deck:\"Biology::Cells\""); }, {"mito"}},
      {"chosen deck alone",
       [](auto& search) {
         search.setSearchQuery("");
         search.setDeckFilter("bio");
       },
       {"atp"}},
      {"chosen deck cleared", [](auto& search) { search.setDeckFilter(""); }, {"atp", "mito", "ph", "rate"}},
  });
  EXPECT_EQ(vm_->search()->selected_deck_id(), "");
}

// The search alone, filling results and lookups of its own; each search
// waits until the test delivers it.
class BrowserSearchAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::test::ensure_qt_application();
    core_->collection = {card("a", "la casa"), card("b", "el perro")};
  }
  std::vector<std::string> shown_deck_names() {
    std::vector<std::string> names;
    for (const auto& row : results_.rows()) names.push_back(row.deck_name);
    return names;
  }

  std::shared_ptr<FakeCore> core_ = std::make_shared<FakeCore>();
  FakeRoute route_{core_};
  BrowserResultsViewModel results_;
  BrowserLookupsViewModel lookups_{route_};
  BrowserSearchViewModel search_{route_, results_, lookups_};
};

// A failed read of the decks costs the rows nothing but their deck names,
// and the next search asks again; once known, the names are not read again.
TEST_F(BrowserSearchAloneTest, DeckNamesAreReadUntilKnownAndAFailedReadOnlyLeavesThemUnknown) {
  core_->decks_error = "Database error: busy";
  search_.load();
  EXPECT_TRUE(search_.is_loading());
  route_.deliver();
  EXPECT_FALSE(search_.is_loading());
  EXPECT_EQ(shown_deck_names(), (std::vector<std::string>{"Unknown", "Unknown"}));
  EXPECT_TRUE(route_.shown_errors.empty());
  EXPECT_EQ(route_.logged, std::vector<QString>{"BrowserSearchViewModel::load: [browser] the deck names could not be "
                                                "read: Database error: busy"});

  core_->decks_error.clear();
  search_.load();
  route_.deliver();
  EXPECT_EQ(shown_deck_names(), (std::vector<std::string>{"Spanish", "Spanish"}));
  EXPECT_EQ(lookups_.move_destinations().size(), 1);

  search_.load();
  route_.deliver();
  EXPECT_EQ(core_->deck_reads, 2);
  EXPECT_EQ(shown_deck_names(), (std::vector<std::string>{"Spanish", "Spanish"}));
}

}  // namespace
}  // namespace travik::features::browser
