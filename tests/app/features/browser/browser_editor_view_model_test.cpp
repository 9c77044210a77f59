// The editor panel: buffers kept across cards, saves and their failures,
// and a deleted card's buffers.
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

TEST_F(BrowserEditorTest, OpeningAnotherCardKeepsUnsavedEditsAndSaveErrorsStayApart) {
  load_and_wait();
  vm_->editor()->openCard("a");
  EXPECT_EQ(vm_->editor()->edit_front_body(), "la casa");
  vm_->editor()->editField("front", "la casa grande");
  EXPECT_TRUE(vm_->editor()->is_dirty());
  vm_->editor()->openCard("b");
  EXPECT_EQ(vm_->editor()->edit_front_body(), "el perro");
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
  QSignalSpy posted(&events_, &app::NotificationCenter::posted);
  vm_->editor()->saveActiveCard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1; }, 30000));
  EXPECT_EQ(vm_->editor()->save_error(), "");
  EXPECT_FALSE(vm_->editor()->is_dirty());
  ASSERT_EQ(core_->saves.size(), 2u);
  EXPECT_EQ(core_->saves[1].front, ui::embed_card_css(".x { color: red; }", "la casa grande"));
  EXPECT_EQ(core_->saves[1].back, "back of a");
  // The reload that follows shows the stored card and keeps the panel clean.
  wait_idle();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm_->editor()->active_card().value("front").toString().contains("grande"); },
                              30000));
  EXPECT_FALSE(vm_->editor()->is_dirty());
  EXPECT_EQ(vm_->editor()->edit_css(), ".x { color: red; }");
}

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

}  // namespace
}  // namespace travik::features::browser
