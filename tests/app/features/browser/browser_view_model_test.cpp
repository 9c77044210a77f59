#include "app/features/browser/browser_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <future>
#include <mutex>

#include "app/shell/frame/work_pools.h"
#include "app/ui/text/card_css.h"
#include "app/features/browser/facade_browser_core.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/facade_fixture.h"

namespace travik::features {
namespace {

using browser::CoreResult;
using Ids = std::vector<std::string>;

facade::FfiCard card(std::string id, std::string front, int flag = 0) {
  facade::FfiCard c;
  c.id = std::move(id);
  c.deck_id = "D1";
  c.front_content = std::move(front);
  c.back_content = "back of " + c.id;
  c.flag = flag;
  return c;
}

// A collection in memory: a search keeps the cards whose front holds the
// query and, when given, whose id is listed. Calls are recorded; a search may
// be held until the test releases it.
class FakeCore : public browser::BrowserCore {
 public:
  std::string media_dir() const override { return "/tmp/media"; }
  CoreResult<std::vector<facade::FfiCard>> search_cards(const std::string&,
                                                        const facade::FfiSearchFilter& filter) override {
    std::shared_future<void> gate;
    std::vector<facade::FfiCard> found;
    {
      std::lock_guard lock(mutex);
      searches.push_back(filter);
      if (!gates.empty()) {
        gate = gates.front();
        gates.erase(gates.begin());
      }
      if (!search_error.empty()) return std::unexpected(search_error);
      for (const auto& c : collection) {
        if (!filter.query.empty() && c.front_content.find(filter.query) == std::string::npos) continue;
        if (filter.card_ids && std::ranges::find(*filter.card_ids, c.id) == filter.card_ids->end()) continue;
        if (filter.flagged_only && c.flag <= 0) continue;
        found.push_back(c);
        if (int(found.size()) == filter.limit) break;
      }
    }
    if (gate.valid()) gate.wait();
    return found;
  }
  CoreResult<std::vector<browser::DeckEntry>> decks(const std::string&) override {
    return std::vector<browser::DeckEntry>{{"D1", "Spanish", ""}};
  }
  CoreResult<std::vector<facade::FfiTag>> tags(const std::string&) override {
    std::lock_guard lock(mutex);
    return all_tags;
  }
  CoreResult<std::map<std::string, std::vector<facade::FfiTag>>> card_tags(const Ids& ids) override {
    std::lock_guard lock(mutex);
    std::map<std::string, std::vector<facade::FfiTag>> out;
    for (const auto& id : ids) {
      if (tags_of.contains(id)) out[id] = tags_of[id];
    }
    return out;
  }
  CoreResult<facade::FfiTag> create_tag(const std::string&, const std::string& name) override {
    std::lock_guard lock(mutex);
    const auto lower = [](std::string s) {
      for (auto& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
      return s;
    };
    for (const auto& t : all_tags) {
      if (lower(t.name) == lower(name)) return t;
    }
    all_tags.push_back({"new-" + name, name});
    return all_tags.back();
  }
  CoreResult<browser::IndexNames> index_names(const std::string&) override { return browser::IndexNames{}; }
  CoreResult<Ids> index_card_ids(const std::string&, const std::optional<std::string>&,
                                 const std::optional<std::string>&, std::optional<bool>) override {
    return Ids{};
  }
  CoreResult<void> bulk_move(const Ids& ids, const std::string& deck) override { return record("move " + deck, ids); }
  CoreResult<void> bulk_delete(const Ids& ids) override { return record("delete", ids); }
  CoreResult<void> bulk_flag(const Ids& ids, int32_t flag) override {
    return record("flag " + std::to_string(flag), ids);
  }
  CoreResult<void> bulk_suspend(const Ids& ids, bool suspend) override {
    return record(suspend ? "suspend" : "unsuspend", ids);
  }
  CoreResult<void> bulk_tag(const Ids& ids, const std::string& tag) override { return record("tag " + tag, ids); }
  CoreResult<void> bulk_remove_tag(const Ids& ids, const std::string& tag) override {
    return record("untag " + tag, ids);
  }
  CoreResult<void> update_card(const std::string& id, const std::string& front, const std::string& back) override {
    std::lock_guard lock(mutex);
    saves.push_back({id, front, back});
    if (!save_error.empty()) return std::unexpected(save_error);
    for (auto& c : collection) {
      if (c.id == id) c.front_content = front, c.back_content = back;
    }
    return {};
  }

  CoreResult<void> record(const std::string& what, Ids ids) {
    std::lock_guard lock(mutex);
    std::ranges::sort(ids);
    actions.emplace_back(what, ids);
    if (!action_error.empty()) return std::unexpected(action_error);
    return {};
  }
  facade::FfiSearchFilter last_search() {
    std::lock_guard lock(mutex);
    return searches.back();
  }
  size_t search_count() {
    std::lock_guard lock(mutex);
    return searches.size();
  }

  std::mutex mutex;
  std::vector<facade::FfiCard> collection;
  std::vector<facade::FfiSearchFilter> searches;
  std::vector<std::shared_future<void>> gates;
  std::string search_error, action_error, save_error;
  std::vector<facade::FfiTag> all_tags;
  std::map<std::string, std::vector<facade::FfiTag>> tags_of;
  std::vector<std::pair<std::string, Ids>> actions;
  struct Save {
    std::string id, front, back;
  };
  std::vector<Save> saves;
};

QStringList q_ids(const Ids& ids) {
  QStringList list;
  for (const auto& id : ids) list.append(QString::fromStdString(id));
  return list;
}

class BrowserViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::test::ensure_qt_application();
    core_ = std::make_shared<FakeCore>();
    core_->collection = {card("a", "la casa"), card("b", "el perro"), card("c", "la mesa")};
    vm_ = std::make_unique<BrowserViewModel>(core_, &pool_, &events_);
  }
  void TearDown() override {
    vm_.reset();
    pool_.waitForDone();
  }

  // Loads and waits until the rows arrived.
  void load_and_wait() {
    vm_->load();
    wait_idle();
  }
  void wait_idle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm_->busy() && !vm_->is_loading(); }, 30000));
  }
  Ids shown_ids() {
    Ids ids;
    for (const auto& row : vm_->rows()) ids.push_back(row.id);
    return ids;
  }

  travik::app::WaitingPool pool_;
  app::NotificationCenter events_;
  std::shared_ptr<FakeCore> core_;
  std::unique_ptr<BrowserViewModel> vm_;
};

TEST_F(BrowserViewModelTest, TypingSearchesOnceAfterThePauseWithTheLastText) {
  vm_->setSearchQuery("l");
  vm_->setSearchQuery("la");
  vm_->setSearchQuery("la c");
  EXPECT_EQ(core_->search_count(), 0u);  // nothing while typing
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 1; }, 30000));
  wait_idle();
  EXPECT_EQ(core_->last_search().query, "la c");
  EXPECT_EQ(shown_ids(), Ids{"a"});
  EXPECT_EQ(vm_->rows()[0].deck_name, "Spanish");
  QTest::qWait(400);
  EXPECT_EQ(core_->search_count(), 1u);
}

TEST_F(BrowserViewModelTest, AnOlderSlowSearchNeverReplacesANewerOne) {
  std::promise<void> release;
  core_->gates.push_back(release.get_future().share());
  vm_->load();  // held
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 1; }, 30000));
  vm_->setSearchQuery("perro");
  vm_->load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 2; }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown_ids() == Ids{"b"}; }, 30000));
  release.set_value();
  pool_.waitForDone();
  app::test::process_events();
  EXPECT_EQ(shown_ids(), Ids{"b"});
}

TEST_F(BrowserViewModelTest, HandedOverCardsStayAVisibleFilterUntilTheUserChangesTheSearch) {
  vm_->applyBrowseFilter({{"cardIds", QStringList{"c", "a"}}});
  wait_idle();
  EXPECT_EQ(shown_ids(), (Ids{"a", "c"}));
  EXPECT_EQ(vm_->handoff_count(), 2);
  EXPECT_EQ(vm_->handoff_chip_text(), "Only these 2 cards");

  // The screen's own loads and a change elsewhere keep the restriction.
  load_and_wait();
  events_.post(app::notification_name::cardMutated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 3; }, 30000));
  wait_idle();
  EXPECT_EQ(core_->last_search().card_ids, (Ids{"c", "a"}));
  vm_->setSort("interval");
  wait_idle();
  EXPECT_EQ(core_->last_search().card_ids, (Ids{"c", "a"}));

  vm_->setSearchQuery("la");
  EXPECT_EQ(vm_->handoff_count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 5; }, 30000));
  wait_idle();
  EXPECT_EQ(core_->last_search().card_ids, std::nullopt);
  EXPECT_EQ(shown_ids(), (Ids{"a", "c"}));
}

TEST_F(BrowserViewModelTest, ABulkActionReachesOnlyTheCardsStillShown) {
  load_and_wait();
  vm_->setMultiSelectMode(true);
  vm_->selectAll();
  EXPECT_EQ(vm_->selected_count(), 3);

  vm_->setSearchQuery("la");  // narrows to a and c
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 2; }, 30000));
  wait_idle();
  EXPECT_EQ(vm_->selected_cards(), (QStringList{"a", "c"}));

  QSignalSpy posted(&events_, &app::NotificationCenter::posted);
  vm_->bulkFlag(2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 30000));
  EXPECT_EQ(posted.at(0).at(0).toString(), app::notification_name::cardMutated);
  ASSERT_EQ(core_->actions.size(), 1u);
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"flag 2", {"a", "c"}}));
  EXPECT_EQ(vm_->selected_count(), 0);
  EXPECT_FALSE(vm_->multi_select());
  // The notification brings the reload.
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 3; }, 30000));
  wait_idle();
}

TEST_F(BrowserViewModelTest, AFailedBulkActionKeepsTheSelectionAndLeavesTheListAlone) {
  load_and_wait();
  vm_->setMultiSelectMode(true);
  vm_->toggleSelection("a");
  vm_->toggleSelection("b");
  vm_->toggleSelection("zz");  // not listed: not selectable
  core_->action_error = "Database error: disk full";
  vm_->bulkSuspend(true);
  wait_idle();
  EXPECT_EQ(vm_->action_error(), "Database error: disk full");
  EXPECT_EQ(vm_->error(), "");  // the list still shows
  EXPECT_EQ(vm_->save_error(), "");
  EXPECT_EQ(vm_->selected_cards(), (QStringList{"a", "b"}));
  EXPECT_TRUE(vm_->multi_select());
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"suspend", {"a", "b"}}));
}

TEST_F(BrowserViewModelTest, AFailedSearchEmptiesTheListAndTheSelection) {
  load_and_wait();
  vm_->setMultiSelectMode(true);
  vm_->selectAll();
  core_->search_error = "Database error: malformed";
  load_and_wait();
  EXPECT_EQ(vm_->error(), "Database error: malformed");
  EXPECT_TRUE(vm_->rows().empty());
  EXPECT_EQ(vm_->selected_count(), 0);
  vm_->bulkDelete();
  wait_idle();
  EXPECT_TRUE(core_->actions.empty());
}

TEST_F(BrowserViewModelTest, AResultCutAtTheLimitSaysSoAndFlaggedRunsInTheCore) {
  core_->collection.clear();
  for (int i = 0; i < 620; ++i) core_->collection.push_back(card("k" + std::to_string(i), "word", i % 2));
  load_and_wait();
  EXPECT_EQ(vm_->card_count(), 500);
  EXPECT_TRUE(vm_->truncated());
  EXPECT_EQ(vm_->count_text(), "500+ cards");
  EXPECT_EQ(vm_->total_pages(), 10);

  vm_->setSpecialFilter("flagged");
  wait_idle();
  EXPECT_TRUE(core_->last_search().flagged_only);
  EXPECT_EQ(vm_->card_count(), 310);  // every flagged card, not only those among the first 500
  EXPECT_FALSE(vm_->truncated());
  EXPECT_EQ(vm_->count_text(), "310 cards");
  EXPECT_EQ(vm_->active_filter_count(), 1);
}

TEST_F(BrowserViewModelTest, PagesMoveWithinTheResultAndEveryLoadReturnsToPageOne) {
  core_->collection.clear();
  for (int i = 0; i < 120; ++i) core_->collection.push_back(card("k" + std::to_string(i), "w"));
  load_and_wait();
  vm_->nextPage();
  vm_->nextPage();
  vm_->nextPage();
  EXPECT_EQ(vm_->current_page(), 3);
  EXPECT_EQ(vm_->paginated_cards().size(), 20);
  EXPECT_EQ(vm_->paginated_cards().first().toMap().value("id"), "k100");
  load_and_wait();
  EXPECT_EQ(vm_->current_page(), 1);
}

TEST_F(BrowserViewModelTest, OpeningAnotherCardKeepsUnsavedEditsAndSaveErrorsStayApart) {
  load_and_wait();
  vm_->openCard("a");
  EXPECT_EQ(vm_->edit_front_body(), "la casa");
  vm_->editField("front", "la casa grande");
  EXPECT_TRUE(vm_->is_dirty());
  vm_->openCard("b");
  EXPECT_EQ(vm_->edit_front_body(), "el perro");
  EXPECT_EQ(vm_->other_unsaved_count(), 1);
  vm_->openCard("a");
  EXPECT_EQ(vm_->edit_front_body(), "la casa grande");
  EXPECT_TRUE(vm_->is_dirty());

  core_->save_error = "Not found: card a";
  vm_->saveActiveCard();
  wait_idle();
  EXPECT_EQ(vm_->save_error(), "Not found: card a");
  EXPECT_EQ(vm_->error(), "");
  EXPECT_EQ(vm_->action_error(), "");
  EXPECT_TRUE(vm_->is_dirty());  // nothing was stored

  core_->save_error.clear();
  vm_->editField("css", ".x { color: red; }");
  QSignalSpy posted(&events_, &app::NotificationCenter::posted);
  vm_->saveActiveCard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 30000));
  EXPECT_EQ(vm_->save_error(), "");
  EXPECT_FALSE(vm_->is_dirty());
  ASSERT_EQ(core_->saves.size(), 2u);
  EXPECT_EQ(core_->saves[1].front, ui::embed_card_css(".x { color: red; }", "la casa grande"));
  EXPECT_EQ(core_->saves[1].back, "back of a");
  // The reload that follows shows the stored card and keeps the panel clean.
  wait_idle();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->active_card().value("front").toString().contains("grande"); }, 30000));
  EXPECT_FALSE(vm_->is_dirty());
  EXPECT_EQ(vm_->edit_css(), ".x { color: red; }");
}

TEST_F(BrowserViewModelTest, ASaveWithoutADatabaseIsReported) {
  auto services = std::make_unique<app::AppServices>(
      app::AppServices::Parts{.core = [] { return std::shared_ptr<facade::TravikDatabase>(); }, .events = &events_});
  BrowserViewModel vm;
  vm.set_services(services.get());
  vm.load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm.busy(); }, 30000));
  EXPECT_EQ(vm.error(), browser::kNoDatabase);
  vm.saveActiveCard();  // no card open: nothing to do
  EXPECT_EQ(vm.save_error(), "");
}

TEST(FacadeBrowserCore, EveryOperationReportsAMissingDatabase) {
  browser::FacadeBrowserCore core([] { return std::shared_ptr<facade::TravikDatabase>(); });
  const auto no_database = std::unexpected(std::string(browser::kNoDatabase));
  EXPECT_EQ(core.update_card("a", "front", "back"), no_database);
  EXPECT_EQ(core.bulk_flag({"a"}, 1), no_database);
  EXPECT_EQ(core.bulk_delete({"a"}), no_database);
  EXPECT_EQ(core.search_cards("local", {}).error(), browser::kNoDatabase);
  EXPECT_EQ(core.tags("local").error(), browser::kNoDatabase);
}

TEST_F(BrowserViewModelTest, TagsOfTheSelectionAndCreatingATagThatExists) {
  core_->all_tags = {{"t-ph", "physics"}, {"t-ch", "Chemistry"}, {"t-bi", "biology"}};
  core_->tags_of = {{"a", {{"t-ph", "physics"}, {"t-bi", "biology"}}}, {"b", {{"t-ph", "physics"}}}};
  load_and_wait();
  vm_->loadTagsIfNeeded();
  wait_idle();
  QStringList names;
  for (const auto& tag : vm_->available_tags()) names.append(tag.toMap().value("name").toString());
  EXPECT_EQ(names, (QStringList{"biology", "Chemistry", "physics"}));

  vm_->setMultiSelectMode(true);
  vm_->toggleSelection("a");
  vm_->toggleSelection("b");
  vm_->loadSelectionTags();
  wait_idle();
  ASSERT_EQ(vm_->selection_tags().size(), 2);
  EXPECT_EQ(vm_->selection_tags()[0].toMap().value("name"), "biology");
  EXPECT_EQ(vm_->selection_tags()[1].toMap().value("name"), "physics");

  vm_->createAndAddTagToSelection("   \n");
  vm_->createAndAddTagToSelection(" Physics\n");
  wait_idle();
  EXPECT_EQ(vm_->available_tags().size(), 3);
  ASSERT_EQ(core_->actions.size(), 1u);
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"tag t-ph", {"a", "b"}}));
  EXPECT_EQ(vm_->selected_count(), 0);
  EXPECT_EQ(vm_->selection_tags().size(), 2);  // adding leaves them

  wait_idle();
  vm_->setMultiSelectMode(true);
  vm_->toggleSelection("a");
  vm_->removeTagFromSelection("t-bi");
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->selection_tags().isEmpty(); }, 30000));
}

TEST_F(BrowserViewModelTest, DeletingTheOpenCardDropsItsBuffers) {
  load_and_wait();
  vm_->openCard("c");
  vm_->editField("back", "edited");
  vm_->setMultiSelectMode(true);
  vm_->toggleSelection("c");
  vm_->bulkDelete();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->active_card_id().isEmpty(); }, 30000));
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"delete", {"c"}}));
  EXPECT_EQ(vm_->other_unsaved_count(), 0);
}

// The model over the facade on a real database: two users' decks, cards, and
// knowledge-index entries as an index run stores them.
class BrowserOverFacadeTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    app::test::ensure_qt_application();
    exec(R"(INSERT INTO decks (id, user_id, name, parent_id) VALUES
              ('bio', 'local', 'Biology', NULL), ('cells', 'local', 'Biology::Cells', 'bio'),
              ('ana', 'local', 'anatomy', NULL), ('theirs', 'other', 'Theirs', NULL);
            INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
              ('atp', 'bio', 'What carries energy?', 'ATP'),
              ('mito', 'cells', 'Where is ATP made?', 'Mitochondria'),
              ('ph', 'ana', 'What is pH 7?', 'Neutral'),
              ('rate', 'ana', 'Rate law', 'k[A][B]'),
              ('x1', 'theirs', 'Not yours', 'No');)");
    core_ = std::make_shared<browser::FacadeBrowserCore>([db = db_] { return db; });
    vm_ = std::make_unique<BrowserViewModel>(core_, &pool_, &events_);
  }
  void TearDown() override {
    vm_.reset();
    pool_.waitForDone();
  }
  void store_index() {
    exec(R"(INSERT INTO card_index (card_id, user_id, topic, question_type, has_formula) VALUES
              ('atp', 'local', 'Energy', 'recall', 0), ('mito', 'local', 'Energy', 'location', 0),
              ('ph', 'local', 'acids', 'definition', 0), ('rate', 'local', 'kinetics', 'formula', 1),
              ('x1', 'other', 'Energy', 'recall', 0);)");
  }
  void wait_idle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vm_->busy() && !vm_->is_loading(); }, 30000));
  }
  Ids shown_ids() {
    Ids ids;
    for (const auto& row : vm_->rows()) ids.push_back(row.id);
    std::ranges::sort(ids);
    return ids;
  }
  std::string deck_of(const std::string& card) { return text("SELECT deck_id FROM cards WHERE id = '" + card + "'"); }

  travik::app::WaitingPool pool_;
  app::NotificationCenter events_;
  std::shared_ptr<browser::FacadeBrowserCore> core_;
  std::unique_ptr<BrowserViewModel> vm_;
};

TEST_F(BrowserOverFacadeTest, AnIndexWithoutLabelledCardsReadsAsNotBuilt) {
  exec("INSERT INTO card_index (card_id, user_id, topic) VALUES ('atp', 'local', NULL)");
  auto names = core_->index_names("local");
  ASSERT_TRUE(names.has_value()) << names.error();
  EXPECT_FALSE(names->indexed);
  EXPECT_TRUE(names->topics.empty());
}

TEST_F(BrowserOverFacadeTest, TopicTypeAndFormulaFiltersNarrowToTheStoredIndex) {
  store_index();
  vm_->loadKbStatusIfNeeded();
  wait_idle();
  EXPECT_TRUE(vm_->kb_indexed());
  // Plain string order: upper case before lower case. The other user's entry
  // adds nothing.
  EXPECT_EQ(vm_->topic_names(), (QStringList{"Energy", "acids", "kinetics"}));
  EXPECT_EQ(vm_->question_type_names(), (QStringList{"definition", "formula", "location", "recall"}));

  struct Case {
    const char* name;
    std::function<void(BrowserViewModel&)> choose;
    Ids expected;
  };
  const std::vector<Case> cases = {
      {"topic", [](auto& vm) { vm.setTopicFilter("Energy"); }, {"atp", "mito"}},
      {"topic and text", [](auto& vm) { vm.setSearchQuery("made"); }, {"mito"}},
      {"topic, text and type together", [](auto& vm) { vm.setQuestionTypeFilter("recall"); }, {}},
      {"type alone",
       [](auto& vm) {
         vm.setSearchQuery("");
         vm.setTopicFilter("");
       },
       {"atp"}},
      {"formula",
       [](auto& vm) {
         vm.setQuestionTypeFilter("");
         vm.setSpecialFilter("formula");
       },
       {"rate"}},
      // Another user's card is never shown.
      {"cleared", [](auto& vm) { vm.clearFilters(); }, {"atp", "mito", "ph", "rate"}},
  };
  for (const auto& c : cases) {
    c.choose(*vm_);
    vm_->load();  // the text change would otherwise wait for the pause
    wait_idle();
    EXPECT_EQ(vm_->error(), "") << c.name;
    EXPECT_EQ(shown_ids(), c.expected) << c.name;
  }
}

// A deck is found by its name typed as "deck:" (with its sub-decks) and by
// the filter's deck choice (that deck alone); another user's deck of the
// same name never is.
TEST_F(BrowserOverFacadeTest, DeckSearchAndDeckFilterFindTheDecksCards) {
  exec("UPDATE decks SET name = 'Biology' WHERE id = 'theirs'");
  struct Case {
    const char* name;
    std::function<void(BrowserViewModel&)> choose;
    Ids expected;
  };
  const std::vector<Case> cases = {
      {"typed deck with its sub-deck", [](auto& vm) { vm.setSearchQuery("deck:biology"); }, {"atp", "mito"}},
      {"typed deck and text", [](auto& vm) { vm.setSearchQuery("deck:Biology made"); }, {"mito"}},
      {"quoted sub-deck", [](auto& vm) { vm.setSearchQuery("deck:\"Biology::Cells\""); }, {"mito"}},
      {"chosen deck alone",
       [](auto& vm) {
         vm.setSearchQuery("");
         vm.setDeckFilter("bio");
       },
       {"atp"}},
      {"chosen deck cleared", [](auto& vm) { vm.setDeckFilter(""); }, {"atp", "mito", "ph", "rate"}},
  };
  for (const auto& c : cases) {
    c.choose(*vm_);
    vm_->load();  // the text change would otherwise wait for the pause
    wait_idle();
    EXPECT_EQ(vm_->error(), "") << c.name;
    EXPECT_EQ(shown_ids(), c.expected) << c.name;
  }
  EXPECT_EQ(vm_->selected_deck_id(), "");
}

TEST_F(BrowserOverFacadeTest, MovingReachesOnlyTheCardsStillShownAndAFailedMoveMovesNothing) {
  vm_->load();
  wait_idle();
  // Siblings by name whatever the letter case; a child under its parent.
  QStringList tree;
  for (const auto& row : vm_->move_destinations()) {
    const auto map = row.toMap();
    tree.append(QString(map.value("depth").toInt() * 2, ' ') + map.value("name").toString());
  }
  EXPECT_EQ(tree, (QStringList{"anatomy", "Biology", "  Cells"}));

  vm_->setMultiSelectMode(true);
  vm_->selectAll();
  EXPECT_EQ(vm_->selected_count(), 4);  // the user's cards only
  vm_->setSearchQuery("ATP");           // front of mito, back of atp
  vm_->load();
  wait_idle();
  EXPECT_EQ(shown_ids(), (Ids{"atp", "mito"}));

  QSignalSpy posted(&events_, &app::NotificationCenter::posted);
  vm_->bulkMove("ana");
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 30000));
  EXPECT_EQ(vm_->action_error(), "");
  EXPECT_EQ(deck_of("atp"), "ana");
  EXPECT_EQ(deck_of("mito"), "ana");
  EXPECT_EQ(deck_of("x1"), "theirs");
  EXPECT_EQ(vm_->selected_count(), 0);
  EXPECT_FALSE(vm_->multi_select());
  wait_idle();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm_->rows().empty() && vm_->rows()[0].deck_name == "anatomy"; }, 30000));

  vm_->setMultiSelectMode(true);
  vm_->toggleSelection("atp");
  vm_->bulkMove("no-such-deck");
  wait_idle();
  EXPECT_NE(vm_->action_error(), "");
  EXPECT_EQ(deck_of("atp"), "ana");
  EXPECT_EQ(vm_->selected_cards(), QStringList{"atp"});
}

}  // namespace
}  // namespace travik::features
