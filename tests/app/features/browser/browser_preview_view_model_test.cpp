// The previews: the open card as stored, its own CSS on both faces, and the
// media folder of the core.
#include "app/features/browser/browser_preview_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/ui/text/card_css.h"
#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

class BrowserPreviewTest : public BrowserScreenTest {
 protected:
  QVariantMap face(const char* side) { return vm_->preview()->active_preview().value(side).toMap(); }
};

TEST_F(BrowserPreviewTest, ShowsTheOpenCardAsStoredWithItsOwnCssOnBothFaces) {
  core_->collection[0].front_content = ui::embed_card_css(".x { color: red; }", "la casa");
  load_and_wait();
  EXPECT_TRUE(vm_->preview()->active_preview().isEmpty());  // no card open
  QSignalSpy changed(vm_->preview(), &BrowserPreviewViewModel::previewChanged);

  vm_->editor()->openCard("a");
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(face("front"),
            (QVariantMap{{"html", "la casa"}, {"isFront", true}, {"css", ".x { color: red; }"}, {"occlusion", false}}));
  EXPECT_EQ(
      face("back"),
      (QVariantMap{{"html", "back of a"}, {"isFront", true}, {"css", ".x { color: red; }"}, {"occlusion", false}}));
  // Unsaved edits are the editor's; the previews show what is stored.
  vm_->editor()->editField("front", "la casa grande");
  EXPECT_EQ(face("front").value("html"), "la casa");

  // A card without CSS has none on either face.
  vm_->editor()->openCard("b");
  EXPECT_EQ(face("front"), (QVariantMap{{"html", "el perro"}, {"isFront", true}, {"occlusion", false}}));
  EXPECT_FALSE(face("back").contains("css"));

  vm_->editor()->closeEditor();
  EXPECT_TRUE(vm_->preview()->active_preview().isEmpty());
}

TEST_F(BrowserPreviewTest, AnOpenCardThatLeavesTheRowsHasNoPreview) {
  load_and_wait();
  vm_->editor()->openCard("b");
  ASSERT_FALSE(vm_->preview()->active_preview().isEmpty());
  vm_->search()->setSearchQuery("casa");
  load_and_wait();
  EXPECT_EQ(vm_->editor()->active_card_id(), "b");
  EXPECT_TRUE(vm_->preview()->active_preview().isEmpty());
}

TEST_F(BrowserPreviewTest, MediaComeFromTheCoresFolderAndNoneWithoutACore) {
  EXPECT_EQ(vm_->preview()->media_dir(), "/tmp/media");
  BrowserViewModel alone;
  EXPECT_EQ(alone.preview()->media_dir(), "");
}

}  // namespace
}  // namespace travik::features::browser
