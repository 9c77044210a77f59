// Quick entry: one card typed by hand into the chosen deck.
#include "app/features/generate/quick_entry_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/shell/app_notifications.h"
#include "tests/app/features/generate/generate_fixture.h"

namespace travik::features::generate {
namespace {

using namespace test;

class QuickEntryTest : public GenerateScreenTest {};

TEST_F(QuickEntryTest, QuickAddNeedsADeckAndAnnouncesTheNewCard) {
  model_.quick_entry()->quickAddCard("Capital of Peru", "Lima");
  EXPECT_EQ(model_.error(), "Select a deck first");
  load();
  // The texts reach the core as given: trimming is the screen's.
  model_.quick_entry()->quickAddCard("  Capital of\nPeru \n", "\n\tLima  ");
  ASSERT_TRUE(settle());
  EXPECT_EQ(core_->created, std::vector<std::string>{"d1|  Capital of\nPeru \n|\n\tLima  |basic"});
  EXPECT_EQ(model_.success_message(), "Added to Biology");
  EXPECT_EQ(announced_, QStringList{app::notification_name::cardMutated});
}

// The form clears only on a card that was added: quickAddFinished says
// which, once per try, with the reason in the screen's error otherwise.
TEST_F(QuickEntryTest, EachTryEndsWithWhetherTheCardWasAdded) {
  auto* entry = model_.quick_entry();
  QSignalSpy finished(entry, &QuickEntryViewModel::quickAddFinished);
  entry->quickAddCard("a", "b");  // no deck yet
  ASSERT_EQ(finished.size(), 1);
  EXPECT_FALSE(finished[0][0].toBool());
  load();
  core_->open = false;
  entry->quickAddCard("a", "b");
  ASSERT_EQ(finished.size(), 2);
  EXPECT_FALSE(finished[1][0].toBool());
  EXPECT_EQ(model_.error(), "Database not available");
  core_->open = true;
  entry->quickAddCard("a", "b");
  ASSERT_TRUE(settle());
  ASSERT_EQ(finished.size(), 3);
  EXPECT_TRUE(finished[2][0].toBool());
  EXPECT_TRUE(core_->created.size() == 1);
}

}  // namespace
}  // namespace travik::features::generate
