// The multi-selection and its bulk actions: only the cards still shown, the
// failures kept apart, the tags of the selection and the move; alone, what
// each action says it stored.
#include "app/features/browser/browser_selection_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

// The first fixture runs the whole screen over a fake core that records its calls. The second runs
// it over stored decks and cards, so a move can be read back from where the cards now are.
class BrowserSelectionTest : public BrowserScreenTest {};
class BrowserSelectionOverFacadeTest : public BrowserOverFacadeTest {};

// Selects all three cards, narrows the list and then flags. The selection has to lose b as soon as
// the new rows arrive, because the flag goes to whatever is still selected.
TEST_F(BrowserSelectionTest, ABulkActionReachesOnlyTheCardsStillShown) {
  load_and_wait();
  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->selectAll();
  EXPECT_EQ(vm_->selection()->selected_count(), 3);

  // The first load was search 1, so a count of 2 means the typed text has been searched once its
  // pause ran out.
  vm_->search()->setSearchQuery("la");  // narrows to a and c
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 2; }, 30000));
  wait_idle();
  EXPECT_EQ(vm_->selection()->selected_cards(), (QStringList{"a", "c"}));

  // The spy starts only now, so the single post it waits for comes from the flagging and not from
  // the loads before it.
  QSignalSpy posted(&events_, &app::NotificationCenter::posted);
  vm_->selection()->bulkFlag(2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 30000));
  EXPECT_EQ(posted.at(0).at(0).toString(), app::notification_name::cardMutated);
  ASSERT_EQ(core_->actions.size(), 1u);
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"flag 2", {"a", "c"}}));
  // A stored action ends the selection: the cards are dropped and the mode is switched off. The
  // next test shows the opposite for a failed one.
  EXPECT_EQ(vm_->selection()->selected_count(), 0);
  EXPECT_FALSE(vm_->selection()->multi_select());
  // The notification brings the reload.
  ASSERT_TRUE(QTest::qWaitFor([&] { return core_->search_count() == 3; }, 30000));
  wait_idle();
}

// A failed action must leave the user able to try again, so the selection and the mode both
// survive it. Its error goes to the selection alone, not to the list or the editor.
TEST_F(BrowserSelectionTest, AFailedBulkActionKeepsTheSelectionAndLeavesTheListAlone) {
  load_and_wait();
  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->toggleSelection("a");
  vm_->selection()->toggleSelection("b");
  vm_->selection()->toggleSelection("zz");  // not listed: not selectable
  core_->action_error = "Database error: disk full";
  vm_->selection()->bulkSuspend(true);
  wait_idle();
  EXPECT_EQ(vm_->selection()->action_error(), "Database error: disk full");
  EXPECT_EQ(vm_->error(), "");  // the list still shows
  EXPECT_EQ(vm_->editor()->save_error(), "");
  EXPECT_EQ(vm_->selection()->selected_cards(), (QStringList{"a", "b"}));
  EXPECT_TRUE(vm_->selection()->multi_select());
  // The fake records an action even when it answers with an error, so this checks that the attempt
  // was made and that zz was not part of it.
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"suspend", {"a", "b"}}));
}

TEST_F(BrowserSelectionTest, AFailedSearchEmptiesTheListAndTheSelection) {
  load_and_wait();
  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->selectAll();
  core_->search_error = "Database error: malformed";
  load_and_wait();
  EXPECT_EQ(vm_->error(), "Database error: malformed");
  EXPECT_TRUE(vm_->results()->rows().empty());
  EXPECT_EQ(vm_->selection()->selected_count(), 0);
  // With nothing selected the delete must not reach the core at all. The wait gives a wrongly
  // started action time to be recorded.
  vm_->selection()->bulkDelete();
  wait_idle();
  EXPECT_TRUE(core_->actions.empty());
}

TEST_F(BrowserSelectionTest, TagsOfTheSelectionAndCreatingATagThatExists) {
  core_->all_tags = {{"t-ph", "physics"}, {"t-ch", "Chemistry"}, {"t-bi", "biology"}};
  // Card a has physics and biology, b only physics. Together the selection has two tags, physics
  // counted once, listed by name.
  core_->tags_of = {{"a", {{"t-ph", "physics"}, {"t-bi", "biology"}}}, {"b", {{"t-ph", "physics"}}}};
  load_and_wait();
  vm_->lookups()->loadTagsIfNeeded();
  wait_idle();
  QStringList names;
  for (const auto& tag : vm_->lookups()->available_tags()) names.append(tag.toMap().value("name").toString());
  // Letter case does not affect the order: a plain string order would put Chemistry before
  // biology.
  EXPECT_EQ(names, (QStringList{"biology", "Chemistry", "physics"}));

  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->toggleSelection("a");
  vm_->selection()->toggleSelection("b");
  vm_->selection()->loadSelectionTags();
  wait_idle();
  ASSERT_EQ(vm_->selection()->selection_tags().size(), 2);
  EXPECT_EQ(vm_->selection()->selection_tags()[0].toMap().value("name"), "biology");
  EXPECT_EQ(vm_->selection()->selection_tags()[1].toMap().value("name"), "physics");

  // A blank name does nothing. " Physics\n" is trimmed and matches the existing physics whatever
  // its case, so t-ph is added to both cards and no fourth tag appears. The single recorded action
  // proves both.
  vm_->selection()->createAndAddTagToSelection("   \n");
  vm_->selection()->createAndAddTagToSelection(" Physics\n");
  wait_idle();
  EXPECT_EQ(vm_->lookups()->available_tags().size(), 3);
  ASSERT_EQ(core_->actions.size(), 1u);
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"tag t-ph", {"a", "b"}}));
  EXPECT_EQ(vm_->selection()->selected_count(), 0);
  EXPECT_EQ(vm_->selection()->selection_tags().size(), 2);  // adding leaves them

  wait_idle();
  // Adding the tag ended the selection, so the mode and the card have to be chosen again before a
  // tag can be removed.
  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->toggleSelection("a");
  vm_->selection()->removeTagFromSelection("t-bi");
  // Removing t-bi empties the whole list of selection tags, physics included, while adding a tag
  // left its two entries in place.
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->selection()->selection_tags().isEmpty(); }, 30000));
}

TEST_F(BrowserSelectionOverFacadeTest, MovingReachesOnlyTheCardsStillShownAndAFailedMoveMovesNothing) {
  vm_->search()->load();
  wait_idle();
  // Siblings by name whatever the letter case; a child under its parent.
  QStringList tree;
  for (const auto& row : vm_->lookups()->move_destinations()) {
    const auto map = row.toMap();
    // Each level of depth becomes two spaces, so one comparison of plain strings checks both the
    // order and the nesting: Cells at depth 1 reads "  Cells".
    tree.append(QString(map.value("depth").toInt() * 2, ' ') + map.value("name").toString());
  }
  EXPECT_EQ(tree, (QStringList{"anatomy", "Biology", "  Cells"}));

  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->selectAll();
  EXPECT_EQ(vm_->selection()->selected_count(), 4);  // the user's cards only
  vm_->search()->setSearchQuery("ATP");              // front of mito, back of atp
  vm_->search()->load();
  wait_idle();
  EXPECT_EQ(shown_ids(), (Ids{"atp", "mito"}));

  QSignalSpy posted(&events_, &app::NotificationCenter::posted);
  vm_->selection()->bulkMove("ana");
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 30000));
  EXPECT_EQ(vm_->selection()->action_error(), "");
  EXPECT_EQ(deck_of("atp"), "ana");
  EXPECT_EQ(deck_of("mito"), "ana");
  // x1 lies in the other user's deck and was never among the selected cards, so it stays where it
  // was.
  EXPECT_EQ(deck_of("x1"), "theirs");
  EXPECT_EQ(vm_->selection()->selected_count(), 0);
  EXPECT_FALSE(vm_->selection()->multi_select());
  wait_idle();
  // The reload after the move has to show the new deck name. The list is checked for being empty
  // first, since the condition is polled while rows may be changing.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !vm_->results()->rows().empty() && vm_->results()->rows()[0].deck_name == "anatomy"; }, 30000));

  // The successful move switched the mode off, so atp is selected afresh for the move that fails.
  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->toggleSelection("atp");
  vm_->selection()->bulkMove("no-such-deck");
  wait_idle();
  EXPECT_NE(vm_->selection()->action_error(), "");
  // The card is still in ana, where the first move put it, and it stays selected.
  EXPECT_EQ(deck_of("atp"), "ana");
  EXPECT_EQ(vm_->selection()->selected_cards(), QStringList{"atp"});
}

// The selection alone: the rows are the test's, and each action waits until
// the test delivers it.
class BrowserSelectionAloneTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }
};

TEST_F(BrowserSelectionAloneTest, AStoredActionSaysWhatItStoredAndAFailedOneOnlyWhatTheCoreMade) {
  // One row of the table: the action, the error the core gives it, and what must be signalled.
  // Each entry of deleted is one cardsDeleted signal with its cards, stored counts the
  // changeStored signals, and created holds the names from tagCreated.
  struct Case {
    const char* name;
    std::function<void(BrowserSelectionViewModel&)> act;
    std::string core_error;
    std::vector<Ids> deleted;
    int stored;
    std::vector<std::string> created;
  };
  const auto create = [](auto& selection) { selection.createAndAddTagToSelection("verbs"); };
  const std::vector<Case> cases = {
      {"delete", [](auto& selection) { selection.bulkDelete(); }, "", {{"a", "c"}}, 1, {}},
      {"flag", [](auto& selection) { selection.bulkFlag(3); }, "", {}, 1, {}},
      {"failed delete", [](auto& selection) { selection.bulkDelete(); }, "Database error: disk full", {}, 0, {}},
      {"new tag", create, "", {}, 1, {"verbs"}},
      // The tag was made before the tagging failed: it is still offered.
      {"new tag, tagging failed", create, "Database error: disk full", {}, 0, {"verbs"}},
  };
  // Every case builds its own core, route and view models, so no selection, error or signal count
  // carries over to the next.
  for (const auto& c : cases) {
    auto core = std::make_shared<FakeCore>();
    core->action_error = c.core_error;
    FakeRoute route(core);
    BrowserResultsViewModel results;
    results.set_rows(rows_of({card("a", "uno"), card("b", "dos"), card("c", "tres")}), false);
    BrowserSelectionViewModel selection(route, results);
    std::vector<Ids> deleted;
    std::vector<std::string> created;
    int stored = 0;
    QObject::connect(&selection, &BrowserSelectionViewModel::cardsDeleted,
                     [&](const Ids& ids) { deleted.push_back(ids); });
    QObject::connect(&selection, &BrowserSelectionViewModel::tagCreated,
                     [&](const facade::FfiTag& tag) { created.push_back(tag.name); });
    QObject::connect(&selection, &BrowserSelectionViewModel::changeStored, [&] { ++stored; });

    selection.setMultiSelectMode(true);
    selection.selectAll();
    // All three cards were selected, and replacing the rows leaves a and c. That is why the delete
    // case expects exactly those two.
    results.set_rows(rows_of({card("a", "uno"), card("c", "tres")}), false);  // b is no longer listed
    c.act(selection);
    route.deliver();
    EXPECT_EQ(deleted, c.deleted) << c.name;
    EXPECT_EQ(stored, c.stored) << c.name;
    EXPECT_EQ(created, c.created) << c.name;
    EXPECT_EQ(selection.action_error(), QString::fromStdString(c.core_error)) << c.name;
    // Success clears the selection, while a failure keeps the two cards still listed.
    EXPECT_EQ(selection.selected_count(), c.core_error.empty() ? 0 : 2) << c.name;
    EXPECT_TRUE(route.shown_errors.empty()) << c.name;  // never the screen's error
  }
}

}  // namespace
}  // namespace travik::features::browser
