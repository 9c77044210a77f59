/*
 * Checks how a list of decks is turned into search items and stored. One call writes two things,
 * the search index file and the deck list the widgets read, and each call replaces both. Tests
 * that touch files set up a scoped data home first, so that their paths lie inside it.
 */
#include "app/system/deck_search_index.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/deck_list.h"
#include "widgets/shared/shared_container.h"

namespace travik::system {
namespace {

TEST(DeckSearchIndexTest, ItemsCarryTheDeckAndItsKeywords) {
  EXPECT_EQ(deck_search_item({"d1", "Biology", "Cells", 12}),
            (DeckSearchItem{"deck:d1", "Biology", QString("Cells"), {"flashcard", "deck", "study", "Biology"}}));
  // An empty description becomes no description, not an empty string.
  EXPECT_EQ(deck_search_item({"d2", "Spanish", "", 0}).description, std::nullopt);
}

TEST(DeckSearchIndexTest, IndexIsReplacedWholeAndWritesTheDeckList) {
  testing::ScopedDataHome home;
  DeckSearchIndex index(home.path() + "/app/deck-search-index.json");
  // The call returns an error, so false means success.
  ASSERT_FALSE(index.index({{"d1", "Biology", "Cells", 12}, {"d2", "Biology", "", 0}}));
  auto items = index.items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, "deck:d1");
  EXPECT_EQ(items[1].id, "deck:d2");  // same name, told apart by id
  EXPECT_EQ(widgets::read_deck_list(), (std::vector<widgets::WidgetDeck>{{"d1", "Biology", 12}, {"d2", "Biology", 0}}));

  // A deleted deck (or the previous account's) leaves search.
  ASSERT_FALSE(index.index({{"d2", "Biology", "", 3}}));
  // The second call names only d2, so d1 must go: the index is replaced, not merged.
  items = index.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, "deck:d2");

  ASSERT_FALSE(index.index({}));
  EXPECT_TRUE(index.items().empty());
  EXPECT_EQ(widgets::read_deck_list(), std::vector<widgets::WidgetDeck>{});
}

TEST(DeckSearchIndexTest, AFailedIndexStillWritesTheDeckList) {
  testing::ScopedDataHome home;
  const QString blocked = home.path() + "/index-is-a-folder";
  // A folder that is not empty stands where the index file should go, so the file cannot be
  // written.
  ASSERT_TRUE(QDir().mkpath(blocked + "/x"));
  DeckSearchIndex index(blocked);
  // True here is the expected error. It is reported, yet the deck list is written all the same.
  EXPECT_TRUE(index.index({{"d1", "Biology", "", 12}}));
  EXPECT_EQ(widgets::read_deck_list(), (std::vector<widgets::WidgetDeck>{{"d1", "Biology", 12}}));
}

TEST(DeckSearchIndexTest, DamagedIndexReadsAsEmpty) {
  testing::ScopedDataHome home;
  const QString file = home.path() + "/deck-search-index.json";
  DeckSearchIndex index(file);
  // The three kinds of damage are a file cut off midway, arrays nested 50,000 deep, and
  // well-formed JSON whose items are a number and not a list. Each must read as no items, without
  // a crash.
  for (const QByteArray& bytes : {QByteArray("{\"items\":[{\"id\":"), QByteArray(50000, '[') + QByteArray(50000, ']'),
                                  QByteArray("{\"items\":7}")}) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    EXPECT_TRUE(index.items().empty());
  }
}

}  // namespace
}  // namespace travik::system
