/*
 * Checks the choices a deck picker offers: an "All Decks" entry with an empty id, followed by the
 * stored decks in their stored order. Lookup by id and search by name draw on the same entries,
 * and a new write to the shared list shows at the next load.
 */
#include "widgets/provider/deck_picker.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/deck_list.h"
#include "widgets/shared/shared_defaults.h"

namespace travik::widgets {
namespace {

QStringList names(const std::vector<WidgetDeckEntity>& entities) {
  QStringList out;
  for (const auto& e : entities) out << e.name;
  return out;
}

TEST(DeckPickerTest, AllDecksAloneWithoutAUsableList) {
  testing::ScopedDataHome home;
  EXPECT_EQ(load_deck_entities(), (std::vector<WidgetDeckEntity>{{"", "All Decks"}}));
  ASSERT_TRUE(store_deck_list({}));
  EXPECT_EQ(names(load_deck_entities()), QStringList({"All Decks"}));
  // A numeric id spoils the whole list, which then counts like an absent one.
  ASSERT_TRUE(write_shared_value(kDeckListKey, QByteArray("[{\"id\":1}]")));
  EXPECT_EQ(names(load_deck_entities()), QStringList({"All Decks"}));
}

TEST(DeckPickerTest, ListLookupAndSearch) {
  testing::ScopedDataHome home;
  ASSERT_TRUE(store_deck_list({{"b", "Biology", 12}, {"s", "Spanish", 0}, {"m", "Microbiology", 1}}));
  EXPECT_EQ(names(load_deck_entities()), QStringList({"All Decks", "Biology", "Spanish", "Microbiology"}));
  // The answer follows list order, not the order asked for, and drops the unknown id.
  EXPECT_EQ(names(deck_entities_for({"m", "", "gone"})), QStringList({"All Decks", "Microbiology"}));
  EXPECT_EQ(names(deck_entities_matching("BIO")), QStringList({"Biology", "Microbiology"}));
  EXPECT_EQ(names(deck_entities_matching("all")), QStringList({"All Decks"}));
  // An empty search matches all: three decks plus "All Decks".
  EXPECT_EQ(deck_entities_matching("").size(), 4u);
  // A deck deleted in the application leaves the picker at the next write.
  ASSERT_TRUE(store_deck_list({{"s", "Spanish", 0}}));
  EXPECT_EQ(names(load_deck_entities()), QStringList({"All Decks", "Spanish"}));
}

}  // namespace
}  // namespace travik::widgets
