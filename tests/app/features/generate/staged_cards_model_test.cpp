#include "app/features/generate/staged_cards_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/app/shell/qt_application.h"

namespace travik::features::generate {
namespace {

std::vector<facade::FfiPendingCard> drafts(int count) {
  std::vector<facade::FfiPendingCard> cards(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    cards[static_cast<std::size_t>(i)].id = "c" + std::to_string(i);
    cards[static_cast<std::size_t>(i)].front_content = "front " + std::to_string(i);
  }
  return cards;
}

// The view builds a row for every row it is given in one turn of the event
// loop, so a full answer's drafts reach it a slice at a time.
TEST(StagedCardsModelTest, ManyDraftsReachTheViewASliceAtATime) {
  app::test::ensure_qt_application();
  StagedCardsModel list;
  list.sync(drafts(100));
  EXPECT_EQ(list.rowCount(), kStagedSliceRows);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.rowCount() == 100; }, 10'000));
  const auto roles = list.roleNames();
  EXPECT_EQ(list.data(list.index(99), roles.key("frontLine")).toString(), "front 99");

  // A few drafts come at once; drafts of long lines one a turn.
  list.sync(drafts(3));
  EXPECT_EQ(list.rowCount(), 3);
  auto long_ones = drafts(5);
  for (auto& card : long_ones) card.front_content = std::string(100'000, 'x');
  list.sync(long_ones);
  EXPECT_EQ(list.rowCount(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.rowCount() == 5; }, 10'000));
}

// Before every row is shown, a change or a deletion of a row not shown yet
// tells the view nothing, and the row shows its latest state when it comes.
TEST(StagedCardsModelTest, ChangesToRowsNotShownYetWaitForTheirSlice) {
  app::test::ensure_qt_application();
  StagedCardsModel list;
  auto cards = drafts(3 * kStagedSliceRows);
  list.sync(cards);
  QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
  QSignalSpy removals(&list, &QAbstractItemModel::rowsRemoved);
  const std::size_t last = cards.size() - 1;
  cards[last].front_content = "edited";
  list.sync(cards);
  cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(last - 1));
  list.sync(cards);
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(removals.size(), 0);
  EXPECT_EQ(list.rowCount(), kStagedSliceRows);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.rowCount() == static_cast<int>(cards.size()); }, 10'000));
  const auto roles = list.roleNames();
  EXPECT_EQ(list.data(list.index(list.rowCount() - 1), roles.key("frontLine")).toString(), "edited");
}

}  // namespace
}  // namespace travik::features::generate
