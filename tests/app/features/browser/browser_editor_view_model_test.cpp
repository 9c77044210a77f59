// The editor panel: buffers kept across cards, saves and their failures,
// and a deleted card's buffers; alone, over rows the test gives it, how it
// follows new rows and what a save in flight counts as saved.
#include "app/features/browser/browser_editor_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include "app/ui/text/card_css.h"

#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

class BrowserEditorTest : public BrowserScreenTest {};

// Follows one edit through switching cards, a failed save and a successful one. The failure has to
// stay in the editor's own error and leave the text unsaved, so that the same edit can be sent
// again.
TEST_F(BrowserEditorTest, OpeningAnotherCardKeepsUnsavedEditsAndSaveErrorsStayApart) {
  load_and_wait();
  vm_->editor()->openCard("a");
  EXPECT_EQ(vm_->editor()->edit_front_body(), "la casa");
  vm_->editor()->editField("front", "la casa grande");
  EXPECT_TRUE(vm_->editor()->is_dirty());
  vm_->editor()->openCard("b");
  EXPECT_EQ(vm_->editor()->edit_front_body(), "el perro");
  // Counts cards other than the open one: b is open here, so the edited card a is the one counted.
  EXPECT_EQ(vm_->editor()->other_unsaved_count(), 1);
  vm_->editor()->openCard("a");
  EXPECT_EQ(vm_->editor()->edit_front_body(), "la casa grande");
  EXPECT_TRUE(vm_->editor()->is_dirty());

  core_->save_error = "Not found: card a";
  vm_->editor()->saveActiveCard();
  wait_idle();
  EXPECT_EQ(vm_->editor()->save_error(), "Not found: card a");
  EXPECT_EQ(vm_->error(), "");
  EXPECT_EQ(vm_->selection()->action_error(), "");
  EXPECT_TRUE(vm_->editor()->is_dirty());  // nothing was stored

  core_->save_error.clear();
  vm_->editor()->editField("css", ".x { color: red; }");
  // Watching starts before the save, so the notification cannot slip by unseen.
  QSignalSpy posted(&events_, &app::NotificationCenter::posted);
  vm_->editor()->saveActiveCard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 30000));
  EXPECT_EQ(vm_->editor()->save_error(), "");
  EXPECT_FALSE(vm_->editor()->is_dirty());
  // The fake core records the failed attempt too, so the successful save is the second entry, at
  // index 1.
  ASSERT_EQ(core_->saves.size(), 2u);
  // The panel edits the CSS and the front text as separate buffers, but a save joins them into the
  // single front field.
  EXPECT_EQ(core_->saves[1].front, ui::embed_card_css(".x { color: red; }", "la casa grande"));
  // The back was not edited, yet it is sent along with its current text.
  EXPECT_EQ(core_->saves[1].back, "back of a");
  // The reload that follows shows the stored card and keeps the panel clean.
  wait_idle();
  // Waits for the row itself to carry the new text; before that, the checks below could pass on
  // the old rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->editor()->active_card().value("front").toString().contains("grande"); },
                              30000));
  EXPECT_FALSE(vm_->editor()->is_dirty());
  EXPECT_EQ(vm_->editor()->edit_css(), ".x { color: red; }");
}

// The edit on c is left unsaved on purpose: after the delete it must neither stay open nor be
// counted as unsaved work on another card.
TEST_F(BrowserEditorTest, DeletingTheOpenCardDropsItsBuffers) {
  load_and_wait();
  vm_->editor()->openCard("c");
  vm_->editor()->editField("back", "edited");
  vm_->selection()->setMultiSelectMode(true);
  vm_->selection()->toggleSelection("c");
  vm_->selection()->bulkDelete();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->editor()->active_card_id().isEmpty(); }, 30000));
  EXPECT_EQ(core_->actions[0], (std::pair<std::string, Ids>{"delete", {"c"}}));
  EXPECT_EQ(vm_->editor()->other_unsaved_count(), 0);
}

// The editor alone: the rows are the test's, and a save waits until the
// test delivers it.
class BrowserEditorAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::test::ensure_qt_application();
    core_->collection = {card("a", "la casa"), card("b", "el perro")};
    results_.set_rows(rows_of(core_->collection), false);
  }

  std::shared_ptr<FakeCore> core_ = std::make_shared<FakeCore>();
  FakeRoute route_{core_};
  BrowserResultsViewModel results_;
  // Built from the route and the results, so it must be declared after both; members are destroyed
  // in reverse order, and the editor goes first.
  BrowserEditorViewModel editor_{route_, results_};
};

TEST_F(BrowserEditorAloneTest, NewRowsRereadACleanOpenCardAndLeaveAnEditedOneAsTyped) {
  struct Case {
    const char* name;
    const char* typed;  // null: the open card is left clean
    std::vector<facade::FfiCard> new_rows;
    QString shown_front;
    bool open_card_listed;
  };
  const std::vector<Case> cases = {
      {"clean", nullptr, {card("a", "la casa azul"), card("b", "el perro")}, "la casa azul", true},
      {"edited", "mi casa", {card("a", "la casa azul"), card("b", "el perro")}, "mi casa", true},
      {"no longer listed", nullptr, {card("b", "el perro")}, "la casa", false},
  };
  for (const auto& c : cases) {
    // The previous case left its own rows in the shared results, so each case starts by putting
    // the original ones back.
    results_.set_rows(rows_of(core_->collection), false);
    BrowserEditorViewModel editor(route_, results_);
    editor.openCard("a");
    if (c.typed) editor.editField("front", c.typed);
    // Created after opening and typing, so the single change counted below comes from the new rows
    // alone.
    QSignalSpy changed(&editor, &BrowserEditorViewModel::editorChanged);
    results_.set_rows(rows_of(c.new_rows), false);
    EXPECT_EQ(changed.count(), 1) << c.name;
    EXPECT_EQ(editor.active_card_id(), "a") << c.name;
    EXPECT_EQ(editor.edit_front_body(), c.shown_front) << c.name;
    // When the new rows lack card a, its id and its text stay in the panel, and only this flag
    // tells that the card is gone from the list.
    EXPECT_EQ(editor.has_active_card(), c.open_card_listed) << c.name;
    EXPECT_EQ(editor.is_dirty(), c.typed != nullptr) << c.name;
  }
}

// The route holds a save back until deliver() is called, which lets the test look at the editor,
// and type into it, while the save is still under way.
TEST_F(BrowserEditorAloneTest, ASaveInFlightStoresWhatItSentAndSaysSoOnlyOnceStored) {
  QSignalSpy stored(&editor_, &BrowserEditorViewModel::changeStored);
  editor_.openCard("a");
  editor_.editField("front", "la casa grande");
  editor_.saveActiveCard();
  EXPECT_TRUE(editor_.is_saving());
  EXPECT_EQ(route_.waiting(), 1u);
  EXPECT_EQ(stored.count(), 0);
  // The save already carries "la casa grande". Once that is stored, the buffer holds "la casa
  // roja", which differs from it, so the card has to remain dirty.
  editor_.editField("front", "la casa roja");  // typed while the save runs
  route_.deliver();
  EXPECT_FALSE(editor_.is_saving());
  EXPECT_EQ(stored.count(), 1);
  ASSERT_EQ(core_->saves.size(), 1u);
  EXPECT_EQ(core_->saves[0].front, "la casa grande");
  EXPECT_TRUE(editor_.is_dirty());  // the later text was not sent
  EXPECT_EQ(editor_.edit_front_body(), "la casa roja");

  // Set before deliver(), so that the waiting save fails. The stored count then stays at 1 from
  // the first save, and the typed text is still unsaved.
  core_->save_error = "Database error: disk full";
  editor_.saveActiveCard();
  route_.deliver();
  EXPECT_EQ(editor_.save_error(), "Database error: disk full");
  EXPECT_TRUE(route_.shown_errors.empty());  // not the screen's error
  EXPECT_EQ(stored.count(), 1);
  EXPECT_TRUE(editor_.is_dirty());
}

}  // namespace
}  // namespace travik::features::browser
