// The full-text index over cards follows every insert, edit and delete,
// folds diacritics and letter case, and is keyed on the cards' rowid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

// The tests write only to decks and cards and then query cards_fts, so whatever they find there
// was put in by the schema itself.
class CardSearchIndexTest : public travik::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    exec(R"(
      INSERT INTO decks (id, name) VALUES ('d1', 'Deck');
      INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
        ('c1', 'd1', '<b>Café</b> au lait', 'coffee with milk'),
        ('c2', 'd1', 'Straße', '<i>street</i>'),
        ('c3', 'd1', 'naïve', 'NAÏVE');
    )");
  }

  // The ids of the cards whose text matches, as the card search looks them up.
  std::vector<std::string> search(const std::string& match) {
    // Rowids from the index are looked up among the cards' own, so an entry filed under a wrong
    // rowid would give another card or none. The order by id lets the result be compared with a
    // literal list.
    auto st = conn().prepare(
        "SELECT id FROM cards WHERE cards.rowid IN (SELECT rowid FROM cards_fts WHERE cards_fts MATCH ?1) "
        "ORDER BY id");
    EXPECT_TRUE(st.has_value());
    st->bind(1, match);
    auto ids = st->collect<std::string>([](Row& row) { return row.text(0); });
    EXPECT_TRUE(ids.has_value()) << match << ": " << ids.error().display();
    return ids.value_or(std::vector<std::string>{});
  }

  // This special insert adds no row: it asks the full-text index to verify itself, and the
  // statement fails when the check does.
  void expect_index_consistent() { exec("INSERT INTO cards_fts (cards_fts) VALUES ('integrity-check')"); }
};

using Ids = std::vector<std::string>;

TEST_F(CardSearchIndexTest, FindsWordsWhateverTheirCaseAndDiacritics) {
  struct Case {
    const char* match;
    Ids ids;
  };
  // The inner quotes belong to the match expression and make each term a string. A star after the
  // closing quote asks for a prefix, which is how "caf"* finds Café. The word tea is in no card
  // and must give an empty list.
  const Case cases[] = {
      {"\"cafe\"", {"c1"}}, {"\"CAFE\"", {"c1"}},   {"\"café\"", {"c1"}}, {"\"CAFÉ\"", {"c1"}}, {"\"naive\"", {"c3"}},
      {"\"caf\"*", {"c1"}}, {"\"street\"", {"c2"}}, {"\"milk\"", {"c1"}}, {"\"tea\"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(search(c.match), c.ids) << c.match;
  expect_index_consistent();
}

// Markup, style sheets and scripts are not words of the card; what a
// character reference spells is.
TEST_F(CardSearchIndexTest, HoldsTheTextAReaderSees) {
  exec(R"(
    INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
      ('html', 'd1', '<p><strong>bold</strong> claim</p><div style="color:red">red</div>',
       '<style>.hidden { font-weight: bold }</style><script>alert(1)</script>caf&eacute; cr&#232;me');
  )");
  struct Case {
    const char* match;
    Ids ids;
  };
  const Case cases[] = {
      {"\"strong\"", {}},     {"\"p\"", {}},           {"\"div\"", {}},       {"\"style\"", {}},
      {"\"color\"", {}},      {"\"hidden\"", {}},      {"\"alert\"", {}},     {"\"eacute\"", {}},
      {"\"bold\"", {"html"}}, {"\"claim\"", {"html"}}, {"\"red\"", {"html"}}, {"\"creme\"", {"html"}},
  };
  for (const auto& c : cases) EXPECT_EQ(search(c.match), c.ids) << c.match;
  // c1 spells the word with a literal é and html with a character reference, so both have to end
  // up as the same folded word.
  EXPECT_EQ(search("\"cafe\""), (Ids{"c1", "html"}));

  exec("UPDATE cards SET front_content = '<em>plain</em>' WHERE id = 'html'");
  // The visible "bold" went with the old front. The one in the back's style sheet must still not
  // count when the card is indexed again.
  EXPECT_EQ(search("\"bold\""), Ids{});
  EXPECT_EQ(search("\"plain\""), Ids{"html"});
  expect_index_consistent();
}

TEST_F(CardSearchIndexTest, FollowsEditsAndDeletes) {
  exec("UPDATE cards SET front_content = 'Tee' WHERE id = 'c1'");
  EXPECT_EQ(search("\"cafe\""), Ids{});
  EXPECT_EQ(search("\"tee\""), Ids{"c1"});
  // The back was not edited, so its words must outlive the replaced front.
  EXPECT_EQ(search("\"milk\""), Ids{"c1"});

  // A flag-only edit re-indexes the same text.
  exec("UPDATE cards SET flag = 2 WHERE id = 'c2'");
  EXPECT_EQ(search("\"straße\""), Ids{"c2"});

  exec("DELETE FROM cards WHERE id = 'c3'");
  EXPECT_EQ(search("\"naive\""), Ids{});
  // c2 now goes through the cascade from its deck, not by a DELETE on cards, and must leave the
  // index all the same.
  exec("DELETE FROM decks WHERE id = 'd1'");
  EXPECT_EQ(search("\"street\""), Ids{});
  expect_index_consistent();
}

}  // namespace
}  // namespace travik::store
