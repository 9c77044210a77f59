#include "app/ui/markdown/markdown_block_rows.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tests/app/shell/qt_application.h"

namespace travik::ui {
namespace {

QVariantList paragraphs(int count, int characters) {
  QVariantList blocks;
  for (int i = 0; i < count; ++i)
    blocks.append(
        QVariantMap{{"kind", "paragraph"}, {"plain", QString(characters, 'w')}, {"text", QString(characters, 'w')}});
  return blocks;
}

// A view lays out every row it is given in one turn of the event loop, so a
// turn's rows carry a bounded amount of text: short rows come kSliceRows at
// a time, the long pieces of a flat answer a few at a time.
TEST(MarkdownBlockRowsTest, EachTurnShowsBoundedTextAndInTheEndEveryRow) {
  app::test::ensure_qt_application();
  struct Case {
    int count, characters, first_slice;
  };
  for (const Case& c :
       {Case{100, 20, kSliceRows}, Case{64, 4096, 1}, Case{40, 1000, kSliceCharacters / 1000}, Case{3, 10, 3}}) {
    MarkdownBlockRows rows;
    rows.set_blocks(paragraphs(c.count, c.characters));
    EXPECT_EQ(rows.count(), c.first_slice) << c.count << " x " << c.characters;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.count() == c.count; }, 10'000));
  }
}

// Lists and tables count the text of their items and cells.
TEST(MarkdownBlockRowsTest, ListsAndTablesCountTheirItemsText) {
  app::test::ensure_qt_application();
  const QString item(3000, 'x');
  QVariantList blocks{
      QVariantMap{{"kind", "list"}, {"items", QVariantList{item, item}}},
      QVariantMap{{"kind", "table"}, {"header", QVariantList{item}}, {"rows", QVariantList{QVariantList{item}}}},
      QVariantMap{{"kind", "paragraph"}, {"plain", "short"}}};
  MarkdownBlockRows rows;
  rows.set_blocks(blocks);
  EXPECT_EQ(rows.count(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows.count() == 3; }, 10'000));
}

}  // namespace
}  // namespace travik::ui
